/*
 * Peels the wrappers off a server-sent text from the outside in: Base64, then deflate, then HTML.
 * Each step searches the bytes left by the step before it, and a missing wrapper passes them on
 * unchanged. A wrapper that is found but cannot be decoded ends the whole call with nullopt.
 * Findings are views into the searched bytes, so those bytes must outlive them.
 */
#include "common/content/ServerContent.h"

#include "common/content/ZlibInflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace ztg {
namespace {

constexpr std::string_view kBase64Tag = "BASE64-DATA";
constexpr std::string_view kDeflateTag = "DEFLATE-DATA";
constexpr std::string_view kHtmlTag = "HTML-DATA";

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotBase64 = -1;

constexpr std::array<int8_t, 256> makeBase64Values()
{
    std::array<int8_t, 256> values{};
    // Zero is the value of 'A', so entries outside the alphabet need a mark of their own.
    values.fill(kNotBase64);
    for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    // Padding takes part in the groups as six zero bits; decodeBase64 cuts off the bytes this adds
    // at the end.
    values['='] = 0;
    return values;
}

constexpr std::array<int8_t, 256> kBase64Values = makeBase64Values();

/// Inflates with a buffer of 10 times the stream's length, doubled while zlib asks for
/// more, up to kMaxInflatedContent: well-compressed bodies (more than 40:1) must not be
/// lost, hostile ones must not take the memory.
std::optional<std::string> inflateContent(std::string_view compressed)
{
    // A stream of 100 bytes starts with 1001 and goes on to 2002, 4004 and so on. The added 1
    // keeps an empty stream from starting at 0, which doubling could not raise.
    std::size_t capacity = std::min(compressed.size() * 10 + 1, kMaxInflatedContent);
    std::string output;
    for (;;) {
        switch (zlibUncompress(compressed, capacity, output)) {
        case InflateStatus::Done:
            return output;
        case InflateStatus::Failed:
            return std::nullopt;
        case InflateStatus::OutputTooSmall:
            // The limit itself has been tried by now, so the loop ends here instead of repeating
            // the same size.
            if (capacity >= kMaxInflatedContent)
                return std::nullopt;
            capacity = std::min(capacity * 2, kMaxInflatedContent);
            break;
        }
    }
}

std::string markerOf(std::string_view start, std::string_view tag)
{
    std::string marker;
    marker.reserve(start.size() + tag.size() + 1);
    marker.append(start).append(tag).push_back('>');
    return marker;
}

} // namespace

std::size_t findSubstring(std::string_view bytes, std::string_view pattern)
{
    if (bytes.empty() || pattern.empty())
        return std::string_view::npos;
    return bytes.find(pattern);
}

std::optional<std::string_view> findTaggedContent(std::string_view bytes, std::string_view tag)
{
    const std::string opening = markerOf("<", tag);
    const std::string closing = markerOf("</", tag);
    // The closing tag is one character longer than the opening one: for HTML-DATA 11 + 12 = 23,
    // which is 2 * 11 + 1.
    if (bytes.size() < 2 * opening.size() + 1)
        return std::nullopt;
    const std::size_t open = findSubstring(bytes, opening);
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t contentStart = open + opening.size();
    const std::size_t close = findSubstring(bytes, closing);
    // A closing tag ahead of the content would make the unsigned length below wrap around.
    if (close == std::string_view::npos || close < contentStart)
        return std::nullopt;
    return bytes.substr(contentStart, close - contentStart);
}

std::optional<std::string> decodeBase64(std::string_view text)
{
    std::string values;
    values.reserve(text.size());
    for (const char c : text) {
        const int8_t value = kBase64Values[static_cast<unsigned char>(c)];
        if (value != kNotBase64)
            values.push_back(c);
    }
    // Checked after the filtering, so line breaks inside the text do not count. It also keeps the
    // reads of four characters below within bounds.
    if (values.size() % 4 != 0)
        return std::nullopt;
    std::string decoded;
    decoded.reserve(values.size() / 4 * 3);
    for (std::size_t i = 0; i < values.size(); i += 4) {
        uint32_t group = 0;
        // Four values of 6 bits make 24 bits, the first one highest: "TWFu" gives 19, 22, 5, 46,
        // hence 0x4D616E, the bytes "Man".
        for (std::size_t k = 0; k < 4; ++k)
            group = (group << 6) | static_cast<uint32_t>(kBase64Values[static_cast<unsigned char>(values[i + k])]);
        decoded.push_back(static_cast<char>(group >> 16));
        decoded.push_back(static_cast<char>((group >> 8) & 0xFF));
        decoded.push_back(static_cast<char>(group & 0xFF));
    }
    // Text without any counted character decodes to an empty string and has no last group to look
    // at.
    if (!values.empty()) {
        const std::string_view last(values.data() + values.size() - 4, 4);
        // "TQ==" decodes to 0x4D, 0, 0 and loses two bytes, leaving "M"; a single "=" at the end
        // costs one byte.
        if (last[2] == '=')
            decoded.resize(decoded.size() - 2);
        else if (last[3] == '=')
            decoded.resize(decoded.size() - 1);
    }
    return decoded;
}

std::optional<std::string> decodeServerContent(const char *text, bool *isHtml)
{
    if (isHtml)
        *isHtml = false;
    if (!text)
        return std::nullopt;
    const std::string_view received(text);

    std::string working;
    if (const std::optional<std::string_view> base64 = findTaggedContent(received, kBase64Tag)) {
        std::optional<std::string> decoded = decodeBase64(*base64);
        if (!decoded)
            return std::nullopt;
        working = std::move(*decoded);
    } else {
        working.assign(received);
    }

    if (const std::optional<std::string_view> deflated = findTaggedContent(working, kDeflateTag)) {
        std::optional<std::string> inflated = inflateContent(*deflated);
        if (!inflated)
            return std::nullopt;
        // The deflated view points into working, so working may be replaced only now that
        // inflating is finished.
        working = std::move(*inflated);
    }

    if (const std::optional<std::string_view> html = findTaggedContent(working, kHtmlTag)) {
        if (isHtml)
            *isHtml = true;
        // Copied out, because the view refers to the local working string.
        return std::string(*html);
    }
    return working;
}

} // namespace ztg
