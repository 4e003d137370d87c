// Loads the built libztg.so with dlopen, as a host does, and reads what its load hook
// did through exported functions only.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace {

using GetText = void (*)(char *buffer, std::size_t *size);
using SetText = void (*)(const char *text);
using GetInt = int (*)();

// Owns one dlopen handle for the length of a scope. Copying is deleted because two owners would
// each call dlclose for a single dlopen.
class Library
{
public:
    // RTLD_NOW resolves every function reference here, so an unresolved one makes the load fail
    // instead of a later call. RTLD_LOCAL keeps the symbols out of the global scope, so they are
    // reached through the handle.
    Library() : m_handle(dlopen(ZTG_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() { close(); }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool loaded() const { return m_handle != nullptr; }
    void close()
    {
        // Clearing the handle lets close() run again, as it does from the destructor, without a
        // second dlclose.
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
    }

    template <class Function>
    Function find(const char *symbol) const
    {
        return reinterpret_cast<Function>(dlsym(m_handle, symbol));
    }

    // Asks twice: a null buffer yields the size, then the buffer of that size is filled. The size
    // counts the terminating zero, so "Korvane" reports 8 and the string is cut to 7; a getter
    // must therefore report at least 1.
    std::string text(const char *getter) const
    {
        const auto get = find<GetText>(getter);
        if (!get)
            return "<missing " + std::string(getter) + ">";
        std::size_t size = 0;
        get(nullptr, &size);
        std::string text(size, '\0');
        get(text.data(), &size);
        text.resize(size - 1);
        return text;
    }

    int number(const char *getter) const
    {
        const auto get = find<GetInt>(getter);
        // A missing symbol gives a number that no test expects; -1 would not do, as the closed
        // history size is expected to be -1.
        return get ? get() : -12345;
    }

private:
    void *m_handle;
};

// Itanium ABI names of the exported statics.
constexpr const char *kGetAgent = "_ZN20CZTGTransportPrivate8getAgentEPcPm";
// The mangled name includes the parameter types (PKc is a const char pointer, v is none), so
// changing a signature makes the lookup fail.
constexpr const char *kSetAgent = "_ZN20CZTGTransportPrivate8setAgentEPKc";
constexpr const char *kGetReconnectAttempts = "_ZN20CZTGTransportPrivate28getNumberOfReconnectAttemptsEv";
constexpr const char *kGetReloginAttempts = "_ZN20CZTGTransportPrivate26getNumberOfReloginAttemptsEv";
constexpr const char *kGetTcpTimeout = "_ZN20CZTGTransportPrivate13getTcpTimeoutEv";
constexpr const char *kGetApplicationId = "_ZN13CZTGTransport16getApplicationIDEPcPm";
constexpr const char *kGetClosedHistorySize = "_ZN13CZTGTransport20getClosedHistorySizeEv";

bool isLoaded()
{
    // RTLD_NOLOAD gives a handle only if the library is already resident, but it still adds a
    // reference, which must be dropped or this check would itself keep the library loaded.
    void *handle = dlopen(ZTG_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(LibraryLoad, LoadingSetsTheConnectionDefaults)
{
    Library library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    EXPECT_NE(library.find<void (*)()>("ZTAtLoad"), nullptr);
    EXPECT_NE(library.find<void (*)()>("ZTAtUnLoad"), nullptr);

    EXPECT_EQ(library.number(kGetReconnectAttempts), 10);
    EXPECT_EQ(library.number(kGetReloginAttempts), 15);
    EXPECT_EQ(library.number(kGetTcpTimeout), 180000);
    EXPECT_EQ(library.text(kGetAgent), "Korvane");
    EXPECT_EQ(library.text(kGetApplicationId), program_invocation_short_name);
    EXPECT_EQ(library.number(kGetClosedHistorySize), -1);
}

TEST(LibraryLoad, UnloadingAndLoadingAgainStartsAfresh)
{
    {
        // The inner scope makes the destructor unload the library before isLoaded() looks.
        Library library;
        ASSERT_TRUE(library.loaded()) << dlerror();
        library.find<SetText>(kSetAgent)("Changed");
        EXPECT_EQ(library.text(kGetAgent), "Changed");
    }
    EXPECT_FALSE(isLoaded()) << "dlclose left libztg.so in the process";

    Library again;
    ASSERT_TRUE(again.loaded()) << dlerror();
    EXPECT_EQ(again.text(kGetAgent), "Korvane");
    EXPECT_EQ(again.number(kGetReloginAttempts), 15);
}

} // namespace
