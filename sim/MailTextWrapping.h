#pragma once
// How the simulated server sends the body of a MAIL row: wrapped, from the inside out,
// in "HTML-DATA" (an HTML body), "DEFLATE-DATA" (a zlib stream of what is inside) and
// "BASE64-DATA" (Base64 of what is inside); each layer may be left out, though a zlib
// stream without Base64 around it may hold NUL bytes, which end a text on the wire.
#include <string>
#include <string_view>

namespace ztg::sim {

struct MailTextLayers
{
    bool html = false;
    bool deflate = false;
    bool base64 = false;
};

/// The wrapped text of body.
std::string wrapMailText(std::string_view body, MailTextLayers layers);

/// RFC 4648 Base64 with "=" padding, no line breaks.
std::string encodeBase64(std::string_view bytes);

} // namespace ztg::sim
