// Unwrapping of server content: the three layers, the tag rules, Base64's counting, the
// growing inflation buffer and its cap, and the HTML path rewriting.
#include "CZTGHtmlContentUtils.h"
#include "MailTextWrapping.h"
#include "common/content/ServerContent.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <optional>
#include <string>

namespace ztg {
namespace {

// compress() rewrites size from the room available, which compressBound() makes large enough for
// any outcome, to the length it wrote. The resize then cuts off the unused tail, so size() is the
// exact stream length that the buffer growth test counts on.
std::string zlibStream(const std::string &bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.data()),
                       static_cast<uLong>(bytes.size())),
              Z_OK);
    out.resize(size);
    return out;
}

/// A zlib stream in a text: its bytes may hold NULs, so it travels in Base64.
std::string deflateSection(const std::string &bytes)
{
    return sim::wrapMailText(bytes, {.html = false, .deflate = true, .base64 = true});
}

struct Decoded
{
    std::optional<std::string> text;
    bool isHtml;
};

// isHtml starts as true, the opposite of what most cases expect, so a decoder that returned
// without setting the flag would fail the test.
Decoded decode(const std::string &text)
{
    bool isHtml = true;
    std::optional<std::string> result = decodeServerContent(text.c_str(), &isHtml);
    return {std::move(result), isHtml};
}

TEST(ServerContentTest, DecodesTheLayersItFinds)
{
    // The layers nest with Base64 outside, deflate inside it and HTML innermost, and each is
    // optional. "SGVsb" fails because five characters are no whole number of four-character
    // groups, while the line break in "SGVs\nbG8=" isn't counted. Once a layer is found, only its
    // content is looked at further, so an HTML section standing after the Base64 one is dropped.
    const struct
    {
        const char *text;
        std::optional<std::string> expected;
        bool isHtml;
    } cases[] = {
        {"plain text", "plain text", false},
        {"", "", false},
        {"pre<HTML-DATA>x</HTML-DATA>post", "x", true},
        {"<BASE64-DATA>SGk=</BASE64-DATA>", "Hi", false},
        {"<BASE64-DATA>PERFRkxBVEUtREFUQT54nLPxCPH10XVxDHG0s0my88i00U+ys9FHCAIAkLUItDwvREVGTEFURS1EQVRBPg=="
         "</BASE64-DATA>",
         "<b>Hi</b>", true},
        {"<BASE64-DATA>SGVsb</BASE64-DATA>", std::nullopt, false},
        {"<BASE64-DATA>SGVs\nbG8=</BASE64-DATA>", "Hello", false},
        {"<BASE64-DATA>SA==</BASE64-DATA>", "H", false},
        {"<BASE64-DATA>SGk=</BASE64-DATA><HTML-DATA>not searched</HTML-DATA>", "Hi", false},
        {"</HTML-DATA>x<HTML-DATA>y", "</HTML-DATA>x<HTML-DATA>y", false}, // closing tag first
        {"<HTML-DATA>no closing tag", "<HTML-DATA>no closing tag", false},
        {"<HTML-DATA></HTML-DATA>", "", true},
        {"<DEFLATE-DATA>not zlib</DEFLATE-DATA>", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Decoded decoded = decode(c.text);
        // Comparing the optionals keeps a failed decoding (no value) apart from content that is
        // present but empty.
        EXPECT_EQ(decoded.text, c.expected);
        EXPECT_EQ(decoded.isHtml, c.isHtml);
    }
}

TEST(ServerContentTest, ANullTextGivesNothing)
{
    // A null text gives no value, unlike an empty text, which decodes to an empty string; the flag
    // is cleared even so.
    bool isHtml = true;
    EXPECT_FALSE(decodeServerContent(nullptr, &isHtml));
    EXPECT_FALSE(isHtml);
}

TEST(ServerContentTest, InflationGrowsItsBufferUntilTheContentFits)
{
    // Repeated letters compress so well that a buffer sized from the compressed length is soon too
    // small. 180 bytes overflow the first buffer of 121 and fit the second of 242.
    for (const int count : {15, 180, 1000, 200000}) {
        const std::string body(count, 'a');
        const Decoded decoded = decode(deflateSection(body));
        ASSERT_TRUE(decoded.text) << count;
        EXPECT_EQ(*decoded.text, body);
    }
    // These two checks pin the compressed sizes that the counts above rely on. Should zlib pack
    // the data differently, they fail and show that 180 and 1000 no longer reach the intended
    // buffers.
    EXPECT_EQ(zlibStream(std::string(180, 'a')).size(), 12u); // 121 bytes first, 242 next
    EXPECT_EQ(zlibStream(std::string(1000, 'a')).size(), 17u); // the fourth buffer
}

TEST(ServerContentTest, InflationStopsAtItsCap)
{
    // The cap is inclusive: content of exactly kMaxInflatedContent bytes passes and one byte more
    // is refused as a whole, not cut short.
    EXPECT_TRUE(decode(deflateSection(std::string(kMaxInflatedContent, '\0'))).text);
    EXPECT_FALSE(decode(deflateSection(std::string(kMaxInflatedContent + 1, '\0'))).text);
}

TEST(ServerContentTest, InflatedBytesAreSearchedByLength)
{
    // The explicit length 7 keeps the NUL and the "ary" behind it. A search that stopped at the
    // first NUL would see only "bin" and miss the HTML section.
    const std::string inner = std::string("bin\0ary", 7) + "<HTML-DATA>body</HTML-DATA>";
    const Decoded decoded = decode(deflateSection(inner));
    ASSERT_TRUE(decoded.text);
    EXPECT_EQ(*decoded.text, "body");
    EXPECT_TRUE(decoded.isHtml);
}

TEST(ServerContentTest, TaggedContentNeedsRoomForBothTags)
{
    // An empty section is found and gives an empty view, whereas a closing tag lacking its last
    // character gives no value at all.
    EXPECT_EQ(findTaggedContent("<A></A>", "A"), std::string_view());
    EXPECT_FALSE(findTaggedContent("<A></A", "A"));
    EXPECT_FALSE(findTaggedContent("", "A"));
    // An empty needle is not found here, unlike with std::string_view::find, which would return 0.
    EXPECT_EQ(findSubstring("abc", ""), std::string_view::npos);
    EXPECT_EQ(findSubstring("", "a"), std::string_view::npos);
    EXPECT_EQ(findSubstring(std::string_view("a\0bc", 4), "bc"), 2u);
}

TEST(ServerContentTest, Base64SkipsForeignCharactersAndCountsPadding)
{
    // The space, CR and LF are left out of the count, so eight characters remain and give six
    // bytes.
    EXPECT_EQ(decodeBase64("SG Vs\r\nbG8h"), "Hello!");
    EXPECT_EQ(decodeBase64("SA=A"), "H");                       // the last group's third is "="
    // Eight characters make six bytes, less one for the final "=", which leaves five. The first
    // group keeps all three of its bytes, the third being the NUL.
    EXPECT_EQ(decodeBase64("SGk=SGk="), std::string("Hi\0Hi", 5)); // an "=" inside counts as 0
    EXPECT_FALSE(decodeBase64("SGVsb"));
    EXPECT_EQ(decodeBase64(""), "");
}

TEST(HtmlContentUtilsTest, PrefixesRootRelativeHrefAndSrcValues)
{
    // Only double-quoted, closed values that begin with a slash or backslash are changed, and the
    // join has exactly one forward slash whether or not the base ends in one. In the case whose
    // base itself contains href="/, the inserted text must not be scanned again, or the base would
    // be put in repeatedly.
    const struct
    {
        const char *html;
        const char *base;
        const char *expected;
    } cases[] = {
        {R"(<a href="/a/b.html"><img src="\img.png"><a href="c.html">)", "cdn",
         R"(<a href="cdn/a/b.html"><img src="cdn/img.png"><a href="c.html">)"},
        {R"(<a href="/x">)", "http://cdn/", R"(<a href="http://cdn/x">)"},
        {R"(<a href="http://site/x"><a href="">)", "cdn", R"(<a href="http://site/x"><a href="">)"},
        {R"(<a href='/single'>)", "cdn", R"(<a href='/single'>)"},
        {R"(<a href="/open)", "cdn", R"(<a href="/open)"},
        {R"(<a href="/a">)", R"(/href="/)", R"(<a href="/href="/a">)"}, // a base holding the name
        {nullptr, "cdn", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CZTGHtmlContentUtils::replaceRelativePathWithAbsolute(c.html, c.base), c.expected)
            << (c.html ? c.html : "null");
}

} // namespace
} // namespace ztg
