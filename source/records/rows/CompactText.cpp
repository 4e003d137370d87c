#include "records/rows/CompactText.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace ztg {
namespace {

std::string_view upToNul(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

} // namespace

CompactText::CompactText(CompactText &&other) noexcept
{
    std::memcpy(m_word, other.m_word, sizeof m_word);
    other.setInline({});
}

CompactText &CompactText::operator=(const CompactText &other)
{
    if (this != &other)
        *this = other.view();
    return *this;
}

CompactText &CompactText::operator=(CompactText &&other) noexcept
{
    if (this != &other) {
        freeHeap();
        std::memcpy(m_word, other.m_word, sizeof m_word);
        other.setInline({});
    }
    return *this;
}

CompactText &CompactText::operator=(std::string_view text)
{
    if (text.size() <= kInlineCapacity) {
        assignShort(text.data(), text.size()); // stops at a NUL on its own
        return *this;
    }
    text = upToNul(text);
    if (text.size() > kInlineCapacity) {
        CompactText replacement(text); // text may point into this one
        return *this = std::move(replacement);
    }
    assignShort(text.data(), text.size());
    return *this;
}

CompactText &CompactText::operator=(const char *text)
{
    if (!text)
        text = "";
    // Most texts of a record are short: they take no block, and no temporary either.
    unsigned char word[sizeof m_word] = {};
    const std::size_t length = copyUpToNul(word, text, sizeof m_word);
    if (length > kInlineCapacity)
        return *this = std::string_view(text);
    tagInline(word, length);
    freeHeap(); // after the copy: text may be ours
    std::memcpy(m_word, word, sizeof m_word);
    return *this;
}

std::size_t CompactText::copyUpToNul(unsigned char *word, const char *text, std::size_t limit) noexcept
{
    // Byte by byte: the few characters of most fields cost less than a library call,
    // and nothing past the NUL is read.
    std::size_t length = 0;
    for (; length < limit && text[length] != '\0'; ++length)
        word[length] = static_cast<unsigned char>(text[length]);
    return length;
}

void CompactText::tagInline(unsigned char *word, std::size_t length) noexcept
{
    if (length < kInlineCapacity) // seven characters end at the last byte's 0
        word[kTagByte] = static_cast<unsigned char>(((kInlineCapacity - length) << 1) | 1u);
}

void CompactText::fillInline(unsigned char *word, const char *text, std::size_t limit) noexcept
{
    std::memset(word, 0, sizeof m_word);
    tagInline(word, copyUpToNul(word, text, limit));
}

void CompactText::assignShort(const char *text, std::size_t limit) noexcept
{
    unsigned char word[sizeof m_word];
    fillInline(word, text, limit); // before freeHeap: text may be ours
    freeHeap();
    std::memcpy(m_word, word, sizeof m_word);
}

void CompactText::setInline(std::string_view text) noexcept { fillInline(m_word, text.data(), text.size()); }

void CompactText::assignFresh(std::string_view text)
{
    text = upToNul(text);
    if (text.size() <= kInlineCapacity) {
        setInline(text);
        return;
    }
    char *block = std::allocator<char>().allocate(text.size() + 1);
    assert((std::bit_cast<std::uintptr_t>(block) >> kPointerBits) == 0);
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    std::memcpy(m_word, &block, sizeof block);
}

void CompactText::freeHeap() noexcept
{
    if (isInline())
        return;
    char *block = heapPointer();
    std::allocator<char>().deallocate(block, std::strlen(block) + 1);
    setInline({});
}

} // namespace ztg
