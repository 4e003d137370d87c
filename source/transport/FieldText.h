#pragma once
// The text of a field or a tag: NUL-terminated, up to 15 bytes inside the object and
// longer ones in a heap block of their own. The object is 16 bytes, so that a decoded
// message stays within a few bytes per frame byte: tags and most values (codes, ids,
// prices) fit inside, and copying a short one is a few inline moves rather than a call
// into the string library.
// A long text of a decoded message may instead be lent: a view of bytes in the message's
// one block (FieldGroup.h), never written through. Copying a lent text makes a text of
// its own, so that a copy outlives the message; moving one keeps it lent.
#include "transport/ShortBytes.h"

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
    /// A new object's text needs no check for text inside it, nor an old block to free.
    [[gnu::always_inline]] explicit FieldText(std::string_view text)
    {
        if (text.size() <= kInline)
            placeInside(text.data(), text.size());
        else
            placeOnHeap(text.data(), text.size());
    }
    FieldText(const FieldText &other) : FieldText(other.view()) {}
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
    // Nothing reads a text after its end, so its bytes are left as they are.
    ~FieldText() { freeBlock(); }

    struct Lent
    {
    };
    /// A text of size bytes at text, NUL-terminated there; a long one is lent (text must
    /// outlive this object and every object it is moved to), a short one copied inside.
    FieldText(Lent, const char *text, size_t size) noexcept
    {
        if (size <= kInline) {
            placeInside(text, size);
        } else {
            const auto size32 = static_cast<uint32_t>(size);
            std::memcpy(m_bytes, &text, sizeof text);
            std::memcpy(m_bytes + kHeapSizeAt, &size32, sizeof size32);
            m_bytes[kTagAt] = static_cast<char>(kLentMark);
        }
    }

    struct Padded
    {
    };
    /// A text of size bytes (at most kInline) at text, behind which at least
    /// sizeof(FieldText) bytes may be read: copied as one move of the whole object.
    [[gnu::always_inline]] FieldText(Padded, const char *text, size_t size) noexcept
    {
        std::memcpy(m_bytes, text, sizeof m_bytes);
        m_bytes[kTagAt] = static_cast<char>(kInline - size); // 0 for a full one: its terminator
        m_bytes[size] = '\0';
    }

    bool isLent() const { return tag() == kLentMark; }

    /// text may lie in this object's own heap block (freed after the copy) or inside the
    /// object itself (moved through a copy first).
    void assign(const char *text, size_t size)
    {
        char inside[sizeof m_bytes];
        const auto at = reinterpret_cast<uintptr_t>(text) - reinterpret_cast<uintptr_t>(m_bytes);
        if (at < sizeof m_bytes) [[unlikely]] {
            std::memcpy(inside, text, size);
            text = inside;
        }
        char *old = onHeap() ? heap() : nullptr;
        const size_t oldSize = old ? heapSize() : 0;
        if (size <= kInline)
            placeInside(text, size);
        else
            placeOnHeap(text, size);
        if (old)
            std::allocator<char>().deallocate(old, oldSize + 1);
    }

    const char *c_str() const { return outside() ? heap() : m_bytes; }
    const char *data() const { return c_str(); }
    size_t size() const { return outside() ? heapSize() : kInline - tag(); }
    std::string_view view() const { return {c_str(), size()}; }

    /// Inline texts compare with a few word loads instead of a call into the string library.
    bool equals(std::string_view other) const
    {
        if (outside())
            return view() == other;
        const size_t n = kInline - tag();
        return n == other.size() && sameShortBytes(m_bytes, other.data(), n);
    }

    friend bool operator==(const FieldText &a, const FieldText &b) { return a.equals(b.view()); }
    friend bool operator==(const FieldText &a, std::string_view b) { return a.equals(b); }

private:
    // Inside: the bytes, their terminator, and in the last byte kInline - size (which is
    // the terminator of a text of kInline bytes). On the heap: the block's address, its
    // size, and kHeapMark in the last byte; lent: the same, with kLentMark.
    static constexpr size_t kTagAt = kInline;
    static constexpr size_t kHeapSizeAt = 8;
    static constexpr uint8_t kHeapMark = 0xff;
    static constexpr uint8_t kLentMark = 0xfe;

    uint8_t tag() const { return static_cast<uint8_t>(m_bytes[kTagAt]); }
    bool onHeap() const { return tag() == kHeapMark; }
    bool outside() const { return tag() >= kLentMark; }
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

    /// Writes over this object's bytes without looking at them.
    void placeInside(const char *text, size_t size) noexcept
    {
        copyShortBytes(m_bytes, text, size);
        m_bytes[kTagAt] = static_cast<char>(kInline - size); // 0 for a full one: its terminator
        m_bytes[size] = '\0';
    }
    void placeOnHeap(const char *text, size_t size)
    {
        char *block = std::allocator<char>().allocate(size + 1);
        std::memcpy(block, text, size);
        block[size] = '\0';
        const auto size32 = static_cast<uint32_t>(size);
        std::memcpy(m_bytes, &block, sizeof block);
        std::memcpy(m_bytes + kHeapSizeAt, &size32, sizeof size32);
        m_bytes[kTagAt] = static_cast<char>(kHeapMark);
    }

    void freeBlock() noexcept
    {
        if (onHeap())
            std::allocator<char>().deallocate(heap(), heapSize() + 1);
    }
    void freeHeap() noexcept
    {
        freeBlock();
        setEmpty();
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
