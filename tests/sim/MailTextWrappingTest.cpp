// The simulator's wrapped mail texts unwrap to their body through the library's decoder,
// with every combination of layers.
#include "MailTextWrapping.h"
#include "common/content/ServerContent.h"

#include <gtest/gtest.h>

namespace ztg::sim {
namespace {

TEST(MailTextWrappingTest, EveryCombinationOfLayersUnwrapsToTheBody)
{
    const std::string body = "<p>Margin call on <b>account 12</b>: see <a href=\"/help.html\">help</a></p>";
    for (int mask = 0; mask < 8; ++mask) {
        const MailTextLayers layers{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
        SCOPED_TRACE(mask);
        const std::string wrapped = wrapMailText(body, layers);
        if (wrapped.find('\0') != std::string::npos)
            continue; // a bare zlib stream holding a NUL cannot travel as a text
        bool isHtml = !layers.html;
        const std::optional<std::string> decoded = decodeServerContent(wrapped.c_str(), &isHtml);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, body);
        EXPECT_EQ(isHtml, layers.html);
    }
}

TEST(MailTextWrappingTest, Base64PadsTheLastGroup)
{
    EXPECT_EQ(encodeBase64("Hi"), "SGk=");
    EXPECT_EQ(encodeBase64("H"), "SA==");
    EXPECT_EQ(encodeBase64("Hi!"), "SGkh");
    EXPECT_EQ(encodeBase64(""), "");
}

} // namespace
} // namespace ztg::sim
