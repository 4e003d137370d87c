#pragma once
// The session id a connection's messages carry: one immutable text shared by reference,
// so that every group of a decoded message holds it in one word. Copies share the text
// (an atomic count: copies may go to other threads); an empty id reads as "".
// The groups inside a decoded message's one block may hold the id lent instead: the
// same text without a count of its own, kept alive by the message, which holds the
// counted one and outlives them (FieldGroup.h). Copying or moving a lent id makes a
// counted one, so that nothing taken out of the message keeps a lent id.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ztg::transport {

class SessionId
{
public:
    SessionId() = default;
    explicit SessionId(std::string_view text) : m_bits(bitsOf(makeRef<Shared>(text).detach(), false)) {}
    SessionId(const SessionId &other) noexcept : m_bits(bitsOf(Ref<Shared>::share(other.shared()).detach(), false)) {}
    SessionId(SessionId &&other) noexcept { take(other); }
    SessionId &operator=(const SessionId &other) noexcept
    {
        SessionId copy(other);
        return *this = std::move(copy);
    }
    SessionId &operator=(SessionId &&other) noexcept
    {
        if (this != &other) {
            SessionId old(std::exchange(m_bits, 0));
            take(other);
        }
        return *this;
    }
    ~SessionId() { Ref<Shared>::adopt(counted()); }

    struct Lent
    {
    };
    /// owner's id, lent: only for a holder that owner outlives.
    SessionId(Lent, const SessionId &owner) noexcept : m_bits(bitsOf(owner.shared(), true)) {}

    const char *c_str() const { return shared() ? shared()->text.c_str() : ""; }
    std::string_view view() const { return c_str(); }

    friend bool operator==(const SessionId &a, const SessionId &b) { return a.view() == b.view(); }

private:
    struct Shared final : CThreadSafeAddRefImpl
    {
        explicit Shared(std::string_view t) : text(t) {}
        int addRef() { return addRefImpl(); }
        int release() { return releaseImpl(); }

        const std::string text;
    };
    static_assert(alignof(Shared) > 1, "the lowest address bit marks a lent id");
    static constexpr uintptr_t kLent = 1;

    explicit SessionId(uintptr_t bits) noexcept : m_bits(bits) {}
    static uintptr_t bitsOf(Shared *shared, bool lent) { return reinterpret_cast<uintptr_t>(shared) | (lent ? kLent : 0); }

    Shared *shared() const { return reinterpret_cast<Shared *>(m_bits & ~kLent); }
    bool lent() const { return (m_bits & kLent) != 0; }
    /// The counted reference this id owns, or null.
    Shared *counted() const { return lent() ? nullptr : shared(); }

    /// A counted id is taken over; a lent one is shared, counted from now on.
    void take(SessionId &other) noexcept
    {
        if (other.lent())
            m_bits = bitsOf(Ref<Shared>::share(other.shared()).detach(), false);
        else
            m_bits = std::exchange(other.m_bits, 0);
    }

    uintptr_t m_bits = 0; // the text's Shared, with kLent when lent
};

static_assert(sizeof(SessionId) == sizeof(void *));

} // namespace ztg::transport
