#pragma once
// The tag of a field: NUL-terminated, up to 6 bytes inside the object, which is one word,
// and longer ones in a heap block of their own. Tags are short codes ("35", "9012"), so a
// field spends one word on its tag, and an inside tag is its word: the bytes after the
// terminator are zero, so two such tags are alike exactly when their words are, and a
// lookup compares one word per field.
#include "transport/ShortBytes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace ztg::transport {

class FieldTag
{
public:
    static constexpr size_t kInline = 6;

    FieldTag() noexcept { setEmpty(); }
    explicit FieldTag(std::string_view text) { assign(text); }
    FieldTag(const FieldTag &other) { assign(other.view()); }
    FieldTag(FieldTag &&other) noexcept { take(other); }
    FieldTag &operator=(const FieldTag &other)
    {
        if (this != &other) {
            FieldTag copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    FieldTag &operator=(FieldTag &&other) noexcept
    {
        if (this != &other) {
            freeHeap();
            take(other);
        }
        return *this;
    }
    // Nothing reads a tag after its end, so its bytes are left as they are.
    ~FieldTag() { freeBlock(); }

    /// The word of a tag of at most kInline bytes, as inlineWord() gives it.
    /// Two loads that may overlap (their common bytes agree), without a stack copy.
    [[gnu::always_inline]] static uint64_t inlineWord(std::string_view text)
    {
        const char *p = text.data();
        const size_t n = text.size();
        uint64_t bytes = 0;
        if (n >= 4)
            bytes = loadWord<uint32_t>(p) | uint64_t(loadWord<uint32_t>(p + n - 4)) << (8 * (n - 4));
        else if (n >= 2)
            bytes = loadWord<uint16_t>(p) | uint64_t(loadWord<uint16_t>(p + n - 2)) << (8 * (n - 2));
        else if (n == 1)
            bytes = static_cast<uint8_t>(p[0]);
        return markedWord(bytes, n);
    }
    /// The word of a tag of size bytes (at most kInline), given in the low bytes of bytes
    /// with zeros above them.
    [[gnu::always_inline]] static constexpr uint64_t markedWord(uint64_t bytes, size_t size)
    {
        return bytes | uint64_t(kInline + 1 - size) << (8 * kMarkAt);
    }
    /// The word of the NUL-terminated tag at text, as inlineWord gives it, made while its
    /// bytes are read, so that a short tag needs no separate length; size is its length.
    /// 0 for a tag longer than kInline, whose size is then left unset.
    [[gnu::always_inline]] static uint64_t scanWord(const char *text, size_t &size)
    {
        uint64_t bytes = 0;
        for (size_t n = 0; n <= kInline; ++n) {
            const auto byte = static_cast<uint8_t>(text[n]);
            if (byte == 0) {
                size = n;
                return markedWord(bytes, n);
            }
            bytes |= uint64_t(byte) << (8 * n);
        }
        return 0;
    }
    /// The tag of a word inlineWord gave.
    [[gnu::always_inline]] static FieldTag fromInlineWord(uint64_t word) noexcept
    {
        FieldTag tag;
        std::memcpy(tag.m_bytes, &word, sizeof word);
        return tag;
    }
    /// One of 64 bits for this tag, for a filter of the tags a group holds: a tag inside
    /// hashes its word, a longer one its size and its first, middle and last bytes.
    uint64_t bit() const { return onHeap() ? bitOfLong(view()) : bitOfWord(word()); }
    static uint64_t bitOfWord(uint64_t word) { return uint64_t(1) << ((word * 0x9E3779B97F4A7C15ull) >> 58); }
    static uint64_t bitOfLong(std::string_view text)
    {
        const size_t n = text.size();
        return bitOfWord(static_cast<uint8_t>(text[n - 1]) | uint64_t(static_cast<uint8_t>(text[n / 2])) << 8 |
                         uint64_t(static_cast<uint8_t>(text[0])) << 16 | uint64_t(n) << 24);
    }

    /// Whether the tag lies inside the object (at most kInline bytes).
    bool inside() const { return !onHeap(); }

    /// This tag's word: for a tag inside, inlineWord of its text; never that for another.
    uint64_t word() const { return loadWord<uint64_t>(m_bytes); }

    const char *c_str() const { return onHeap() ? heap() + kSizeBytes : m_bytes; }
    size_t size() const { return onHeap() ? heapSize() : kInline + 1 - mark(); }
    std::string_view view() const { return {c_str(), size()}; }

    bool equals(std::string_view other) const
    {
        if (onHeap())
            return view() == other;
        const size_t n = kInline + 1 - mark();
        return n == other.size() && sameShortBytes(m_bytes, other.data(), n);
    }

    friend bool operator==(const FieldTag &a, const FieldTag &b)
    {
        return a.onHeap() || b.onHeap() ? a.view() == b.view() : a.word() == b.word();
    }
    friend bool operator==(const FieldTag &a, std::string_view b) { return a.equals(b); }

private:
    // Inside: the bytes, their terminator, and in the last byte 7 - size (1 to 7). On the
    // heap: the block's address, whose last byte is 0 (user-space addresses on x86-64
    // Linux lie below 2^47); the block holds the size, then the bytes and a terminator.
    static constexpr size_t kMarkAt = sizeof(char *) - 1;
    static constexpr size_t kSizeBytes = sizeof(uint32_t);

    uint8_t mark() const { return static_cast<uint8_t>(m_bytes[kMarkAt]); }
    bool onHeap() const { return mark() == 0; }
    char *heap() const
    {
        char *block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block;
    }
    size_t heapSize() const { return loadWord<uint32_t>(heap()); }

    void setEmpty() noexcept
    {
        const uint64_t empty = inlineWord({});
        std::memcpy(m_bytes, &empty, sizeof empty);
    }

    /// Only on an object without a heap block.
    void assign(std::string_view text)
    {
        const size_t size = text.size();
        if (size <= kInline) {
            const uint64_t word = inlineWord(text);
            std::memcpy(m_bytes, &word, sizeof word);
            return;
        }
        char *block = std::allocator<char>().allocate(kSizeBytes + size + 1);
        const auto size32 = static_cast<uint32_t>(size);
        std::memcpy(block, &size32, sizeof size32);
        std::memcpy(block + kSizeBytes, text.data(), size);
        block[kSizeBytes + size] = '\0';
        std::memcpy(m_bytes, &block, sizeof block);
    }

    void freeBlock() noexcept
    {
        if (onHeap())
            std::allocator<char>().deallocate(heap(), kSizeBytes + heapSize() + 1);
    }
    void freeHeap() noexcept
    {
        freeBlock();
        setEmpty();
    }

    void take(FieldTag &other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.setEmpty();
    }

    alignas(8) char m_bytes[sizeof(char *)];
};

/// For a tag of each size up to FieldTag::kInline: the bytes of a word it takes, and its
/// word's mark (FieldTag::markedWord), so that a word is made with two table look-ups.
inline constexpr auto kTagWordBytes = [] {
    std::array<uint64_t, FieldTag::kInline + 1> bytes{};
    for (size_t size = 0; size < bytes.size(); ++size)
        bytes[size] = (uint64_t(1) << (8 * size)) - 1;
    return bytes;
}();
inline constexpr auto kTagWordMarks = [] {
    std::array<uint64_t, FieldTag::kInline + 1> marks{};
    for (size_t size = 0; size < marks.size(); ++size)
        marks[size] = FieldTag::markedWord(0, size);
    return marks;
}();

static_assert(sizeof(FieldTag) == 8);

} // namespace ztg::transport
