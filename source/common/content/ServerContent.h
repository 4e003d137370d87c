#pragma once
// Unwrapping of server-sent content (message bodies): up to three layers, each between
// an opening tag "<NAME>" and the first closing tag "</NAME>" after it, nested in this
// order: "BASE64-DATA" (Base64 text), inside its bytes "DEFLATE-DATA" (a zlib stream),
// inside those "HTML-DATA" (an HTML body). Any layer may be missing; what lies outside a
// tag pair is dropped. Layers after the first are bytes with a length, searched as such.
//
// Any thread; every function works on its arguments alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ztg {

/// Inflated content is given up beyond this size.
constexpr std::size_t kMaxInflatedContent = 16u << 20;

/// The decoded content, or nullopt when text is null or a layer cannot be decoded (a
/// Base64 count that is not a multiple of 4, a stream zlib rejects, or one inflating to
/// more than kMaxInflatedContent). *isHtml is set false first and true when the
/// HTML-DATA layer was found. The result may hold NUL bytes.
std::optional<std::string> decodeServerContent(const char *text, bool *isHtml);

/// The bytes between the first "<tag>" and the first "</tag>", when that closing tag lies
/// at or after the content's start; nullopt when absent (bytes shorter than twice the
/// opening tag plus 1 never hold one).
std::optional<std::string_view> findTaggedContent(std::string_view bytes, std::string_view tag);

/// The position of the first occurrence of pattern in bytes; npos for none, an empty
/// pattern or no bytes.
std::size_t findSubstring(std::string_view bytes, std::string_view pattern);

/// RFC 4648 Base64 ("=" counts as a character of value 0, other characters are
/// skipped); nullopt when the counted characters are not a whole number of groups of 4.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace ztg
