/*
 * Builds the wrapped text from the inside out: each chosen layer takes the text so far and
 * encloses it in its tag, so the order of the steps in wrapMailText fixes the nesting. With no
 * layer chosen the body comes back unchanged.
 */
#include "MailTextWrapping.h"

#include <cstdint>
#include <stdexcept>
#include <zlib.h>

namespace ztg::sim {
namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string tagged(std::string_view name, std::string_view content)
{
    std::string text;
    text.reserve(content.size() + 2 * name.size() + 5);
    text.append("<").append(name).append(">").append(content).append("</").append(name).append(">");
    return text;
}

std::string deflated(std::string_view bytes)
{
    // On entry size tells compress the room available, on return the bytes written, so the buffer
    // starts at the worst case and is cut afterwards.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(size);
    return out;
}

} // namespace

// A single byte "M" (77) makes the group 0x4D0000; its top two sextets, 19 and 16, give "TQ", and
// the two absent bytes give "==".
std::string encodeBase64(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Without the cast a char above 127 could sign-extend and overwrite the group's other
        // bits.
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<uint8_t>(bytes[i + 2]);
        out.push_back(kBase64Alphabet[(group >> 18) & 63]);
        out.push_back(kBase64Alphabet[(group >> 12) & 63]);
        out.push_back(left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? kBase64Alphabet[group & 63] : '=');
    }
    return out;
}

std::string wrapMailText(std::string_view body, MailTextLayers layers)
{
    std::string text(body);
    if (layers.html)
        text = tagged("HTML-DATA", text);
    if (layers.deflate)
        text = tagged("DEFLATE-DATA", deflated(text));
    if (layers.base64)
        text = tagged("BASE64-DATA", encodeBase64(text));
    return text;
}

} // namespace ztg::sim
