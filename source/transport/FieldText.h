#pragma once
// The text of a field or a tag: NUL-terminated, up to 15 bytes inside the object and
// longer ones in a heap block of their own. The object is 16 bytes, so that a decoded
// message stays within a few bytes per frame byte: tags and most values (codes, ids,
// prices) fit inside, and copying a short one is a few inline moves rather than a call
// into the string library.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace ztg::transport {

class FieldText
{
public:
    static constexpr size_t kInline = 15;

    FieldText() noexcept { setEmpty(); }
    explicit FieldText(std::string_view text)
    {
        setEmpty();
        assign(text.data(), text.size());
    }
    FieldText(const FieldText &other)
    {
        setEmpty();
        assign(other.data(), other.size());
    }
    FieldText(FieldText &&other) noexcept { take(other); }
    FieldText &operator=(const FieldText &other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    FieldText &operator=(FieldText &&other) noexcept
    {
        if (this != &other) {
            freeHeap();
            take(other);
        }
        return *this;
    }
    ~FieldText() { freeHeap(); }

    /// text may lie in this object's own heap block: that is freed after the copy.
    void assign(const char *text, size_t size)
    {
        char *old = onHeap() ? heap() : nullptr;
        const size_t oldSize = old ? heapSize() : 0;
        if (size <= kInline) {
            copyShort(m_bytes, text, size);
            m_bytes[kTagAt] = static_cast<char>(kInline - size); // 0 for a full one: its terminator
            m_bytes[size] = '\0';
        } else {
            char *block = std::allocator<char>().allocate(size + 1);
            std::memcpy(block, text, size);
            block[size] = '\0';
            const auto size32 = static_cast<uint32_t>(size);
            std::memcpy(m_bytes, &block, sizeof block);
            std::memcpy(m_bytes + kHeapSizeAt, &size32, sizeof size32);
            m_bytes[kTagAt] = static_cast<char>(kHeapMark);
        }
        if (old)
            std::allocator<char>().deallocate(old, oldSize + 1);
    }

    const char *c_str() const { return onHeap() ? heap() : m_bytes; }
    const char *data() const { return c_str(); }
    size_t size() const { return onHeap() ? heapSize() : kInline - tag(); }
    std::string_view view() const { return {c_str(), size()}; }

    /// Inline texts compare with a few word loads instead of a call into the string library.
    bool equals(std::string_view other) const
    {
        if (onHeap())
            return view() == other;
        const size_t n = kInline - tag();
        return n == other.size() && sameShort(m_bytes, other.data(), n);
    }

    friend bool operator==(const FieldText &a, const FieldText &b) { return a.equals(b.view()); }
    friend bool operator==(const FieldText &a, std::string_view b) { return a.equals(b); }

private:
    // Inside: the bytes, their terminator, and in the last byte kInline - size (which is
    // the terminator of a text of kInline bytes). On the heap: the block's address, its
    // size, and kHeapMark in the last byte.
    static constexpr size_t kTagAt = kInline;
    static constexpr size_t kHeapSizeAt = 8;
    static constexpr uint8_t kHeapMark = 0xff;

    uint8_t tag() const { return static_cast<uint8_t>(m_bytes[kTagAt]); }
    bool onHeap() const { return tag() == kHeapMark; }
    char *heap() const
    {
        char *block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block;
    }
    size_t heapSize() const
    {
        uint32_t size;
        std::memcpy(&size, m_bytes + kHeapSizeAt, sizeof size);
        return size;
    }

    void setEmpty() noexcept
    {
        m_bytes[0] = '\0';
        m_bytes[kTagAt] = static_cast<char>(kInline);
    }

    void freeHeap() noexcept
    {
        if (onHeap())
            std::allocator<char>().deallocate(heap(), heapSize() + 1);
        setEmpty();
    }

    /// Copies size (at most kInline) bytes with fixed-size moves that may overlap, so the
    /// compiler emits plain loads and stores and never reads past the source.
    static void copyShort(char *to, const char *from, size_t size)
    {
        if (size >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else {
            for (size_t i = 0; i < size; ++i)
                to[i] = from[i];
        }
    }

    template <class Word>
    static Word load(const char *at)
    {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    /// Whether size (at most kInline) bytes are alike, with the same overlapping loads.
    static bool sameShort(const char *a, const char *b, size_t size)
    {
        if (size >= 8)
            return load<uint64_t>(a) == load<uint64_t>(b) && load<uint64_t>(a + size - 8) == load<uint64_t>(b + size - 8);
        if (size >= 4)
            return load<uint32_t>(a) == load<uint32_t>(b) && load<uint32_t>(a + size - 4) == load<uint32_t>(b + size - 4);
        for (size_t i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    void take(FieldText &other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.setEmpty();
    }

    alignas(8) char m_bytes[kInline + 1];
};

static_assert(sizeof(FieldText) == 16);

} // namespace ztg::transport
