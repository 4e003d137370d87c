// libFuzzer target of the server content decoder: any text is unwrapped as a message
// body would be; the layers' helpers also see the raw bytes, NULs included, and the
// HTML path rewriting sees the text with a base path cut from its start.
#include "CZTGHtmlContentUtils.h"
#include "common/content/ServerContent.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::string text(bytes.substr(0, bytes.find('\0')));

    bool isHtml = true;
    const std::optional<std::string> decoded = ztg::decodeServerContent(text.c_str(), &isHtml);
    if (!decoded && isHtml)
        std::abort(); // a failure never reports HTML
    if (decoded && decoded->size() > ztg::kMaxInflatedContent + text.size())
        std::abort();

    ztg::decodeBase64(bytes);
    for (const std::string_view tag : {"BASE64-DATA", "DEFLATE-DATA", "HTML-DATA"}) {
        if (const std::optional<std::string_view> content = ztg::findTaggedContent(bytes, tag)) {
            if (content->data() < bytes.data() || content->data() + content->size() > bytes.data() + bytes.size())
                std::abort();
        }
    }

    const std::size_t split = text.size() / 4;
    CZTGHtmlContentUtils::replaceRelativePathWithAbsolute(text.c_str() + split, text.substr(0, split).c_str());
    return 0;
}
