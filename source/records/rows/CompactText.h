#pragma once
// The text field of a data record, in one machine word: texts of up to seven characters
// (ids, flags, currencies and "EUR/USD"-style instrument names) live in the word itself,
// longer ones in a heap block of exactly their size. A record holds a dozen or more
// texts; a std::string would take 32 bytes each before any character.
//
// The word holds either a heap pointer or the characters themselves from its first byte.
// A heap pointer is a user-space address of x86-64 Linux, below 2^47, so its two top
// bytes are 0. Up to six characters are followed by NULs and, in the last byte, by the
// tag ((7 - length) << 1) | 1; seven fill bytes 0 to 6 and the last byte, 0, is their
// NUL (byte 6, a character, is not 0: that tells them from a pointer). Either way the
// length is 7 - (last byte >> 1). c_str() never
// returns null and stays valid until the text is rewritten or destroyed. A text ends
// at its first NUL character.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ztg {

class CompactText
{
public:
    static constexpr std::size_t kInlineCapacity = 7;

    CompactText() noexcept : m_word{0, 0, 0, 0, 0, 0, 0, kEmptyTag} {}
    explicit CompactText(std::string_view text) { assignFresh(text); }
    CompactText(const CompactText &other) { assignFresh(other.view()); }
    CompactText(CompactText &&other) noexcept;
    CompactText &operator=(const CompactText &other);
    CompactText &operator=(CompactText &&other) noexcept;
    CompactText &operator=(std::string_view text);
    CompactText &operator=(const char *text);
    ~CompactText()
    {
        if (!isInline()) // most texts are: their records go without a call per text
            freeHeap();
    }

    const char *c_str() const noexcept
    {
        return isInline() ? reinterpret_cast<const char *>(m_word) : heapPointer();
    }
    std::string_view view() const noexcept
    {
        if (!isInline())
            return heapPointer();
        return {reinterpret_cast<const char *>(m_word), kInlineCapacity - (m_word[kTagByte] >> 1)};
    }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const CompactText &a, const CompactText &b) noexcept
    {
        // An inline word is zero after its NUL, so two inline texts are equal exactly when
        // their words are; equal heap pointers are one text.
        if (a.word() == b.word())
            return true;
        return !(a.isInline() && b.isInline()) && a.view() == b.view();
    }
    friend bool operator==(const CompactText &a, std::string_view b) noexcept { return a.view() == b; }

private:
    static_assert(std::endian::native == std::endian::little, "the tag is the pointer's top byte");
    static_assert(sizeof(char *) == 8, "one machine word of eight bytes");

    static constexpr std::size_t kTagByte = 7;
    static constexpr unsigned char kEmptyTag = (kInlineCapacity << 1) | 1; // length 0
    static constexpr int kPointerBits = 48;        // a user-space pointer's top two bytes are 0

    bool isInline() const noexcept { return (word() >> kPointerBits) != 0; }
    uint64_t word() const noexcept
    {
        uint64_t word;
        std::memcpy(&word, m_word, sizeof word);
        return word;
    }
    char *heapPointer() const noexcept
    {
        char *pointer;
        std::memcpy(&pointer, m_word, sizeof pointer);
        return pointer;
    }
    void setInline(std::string_view text) noexcept;
    /// Copies the characters of text before its first NUL, at most limit, to word; their count.
    static std::size_t copyUpToNul(unsigned char *word, const char *text, std::size_t limit) noexcept;
    /// Writes the tag of an inline text of that length into its zeroed rest.
    static void tagInline(unsigned char *word, std::size_t length) noexcept;
    /// word: the inline form of text up to its first NUL or its limit-th character
    /// (limit <= kInlineCapacity).
    static void fillInline(unsigned char *word, const char *text, std::size_t limit) noexcept;
    void assignShort(const char *text, std::size_t limit) noexcept; // limit <= kInlineCapacity
    void assignFresh(std::string_view text);
    void freeHeap() noexcept;

    alignas(char *) unsigned char m_word[8];
};

static_assert(sizeof(CompactText) == 8);

} // namespace ztg
