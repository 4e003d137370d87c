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
    const std::size_t length = strnlen(text, kInlineCapacity + 1);
    if (length > kInlineCapacity)
        return *this = std::string_view(text);
    assignShort(text, length);
    return *this;
}

void CompactText::fillInline(unsigned char *word, const char *text, std::size_t length) noexcept
{
    std::memset(word, 0, sizeof m_word);
    if (length != 0) // an empty view may have no characters at all
        std::memcpy(word, text, length);
    if (length < kInlineCapacity) // seven characters end at the last byte's 0
        word[kTagByte] = static_cast<unsigned char>(((kInlineCapacity - length) << 1) | 1u);
}

void CompactText::assignShort(const char *text, std::size_t length) noexcept
{
    unsigned char word[sizeof m_word];
    fillInline(word, text, length); // before freeHeap: text may be ours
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
