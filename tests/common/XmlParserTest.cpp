// The XML reader of server documents: start tags in document order with their attributes
// null-ended, the result of the whole parse, and the refusal of document types, so a
// document cannot declare entities that expand.
#include "common/xml/XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

/// Every start tag as "name a=v b=w".
class TagRecorder final : public IXmlParserHandler
{
public:
    void startElement(const char *name, const char **attributes) override
    {
        std::string tag = name;
        // The array alternates names and values and ends with a null name, hence the step of two.
        // Names and values are copied into the tag, so nothing recorded depends on how long the
        // parser's pointers stay valid.
        const char **pair = attributes;
        for (; pair[0]; pair += 2)
            tag += std::string(" ") + pair[0] + "=" + pair[1];
        tags.push_back(tag);
    }
    std::vector<std::string> tags;
};

// Passes the length along with the text, so a NUL inside a document reaches the parser instead of
// ending the input early.
bool parse(const std::string &text, TagRecorder &recorder, ErrorText *error = nullptr)
{
    ErrorText ignored;
    return XmlParser::Parse(text.data(), text.size(), &recorder, error ? *error : ignored);
}

TEST(XmlParser, ReportsEveryStartTagInDocumentOrderWithItsAttributesInOrder)
{
    TagRecorder recorder;
    ASSERT_TRUE(parse(R"(<a x="1" y="two"><b/><c z="&lt;&amp;&#65;&#x42;"/>text<b q=""/></a>)", recorder));
    // Attribute values arrive with their references resolved: &lt; &amp; &#65; and &#x42; become
    // <&AB. An empty value is still reported, and text and end tags leave no entry.
    EXPECT_EQ(recorder.tags, (std::vector<std::string>{"a x=1 y=two", "b", "c z=<&AB", "b q="}));
}

TEST(XmlParser, ReadsOnlyTheGivenLength)
{
    const std::string text = "<a/><garbage";
    TagRecorder recorder;
    // Four bytes cover exactly "<a/>". Reading on into "<garbage" would make the document
    // malformed and the parse fail.
    EXPECT_TRUE(XmlParser::Parse(text.data(), 4, &recorder));
    EXPECT_EQ(recorder.tags, (std::vector<std::string>{"a"}));
}

struct Malformed
{
    const char *what;
    // A std::string and not a char pointer, because one case contains a NUL.
    std::string text;
    // Tags are reported while parsing and aren't taken back on failure. A handler must therefore
    // treat what it has gathered as provisional until Parse returns true.
    std::vector<std::string> tagsBeforeTheFault;
};

TEST(XmlParser, MalformedOrRefusedDocumentsFailAfterTheTagsBeforeTheFault)
{
    // A start tag counts only once it is complete and well formed: the cut-off second Offer is
    // missing from its list, and so is an element whose own attribute is at fault. Cases with a
    // document type expect no tags, even where the declaration has no entities and the root
    // element is valid, since the refusal comes at the declaration.
    const Malformed cases[] = {
        {"empty", "", {}},
        {"text only", "hello", {}},
        {"truncated tag", R"(<Offers><Offer id="1"/><Offer id=)", {"Offers", "Offer id=1"}},
        {"truncated document", "<a><b/>", {"a", "b"}},
        {"mismatched end tag", "<a><b></a></b>", {"a", "b"}},
        {"two roots", "<a/><b/>", {"a"}},
        {"unquoted attribute", "<a x=1/>", {}},
        {"attribute twice", R"(<a x="1" x="2"/>)", {}},
        {"undeclared entity", "<a x=\"&nbsp;\"/>", {}},
        {"bare ampersand", R"(<a x="a & b"/>)", {}},
        {"invalid UTF-8", "<a x=\"\xff\xfe\"/>", {}},
        {"NUL inside", std::string("<a>\0</a>", 8), {"a"}},
        {"internal entity", R"(<!DOCTYPE a [<!ENTITY e "boom">]><a x="&e;"/>)", {}},
        {"entity expansion bomb",
         R"(<!DOCTYPE a [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;">]><a>&c;</a>)",
         {}},
        {"external entity", R"(<!DOCTYPE a [<!ENTITY e SYSTEM "file:///etc/passwd">]><a>&e;</a>)", {}},
        {"document type alone", "<!DOCTYPE a><a/>", {}},
        {"document type after a comment", "<!-- x --><!DOCTYPE a SYSTEM \"a.dtd\"><a/>", {}},
    };
    for (const Malformed &c : cases) {
        TagRecorder recorder;
        ErrorText error;
        EXPECT_FALSE(parse(c.text, recorder, &error)) << c.what;
        // A failure has to bring a message, including for an empty document, where no particular
        // character is wrong.
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(recorder.tags, c.tagsBeforeTheFault) << c.what;
    }
}

TEST(XmlParser, ADocumentTypeIsRefusedWithItsOwnReason)
{
    TagRecorder recorder;
    ErrorText error;
    EXPECT_FALSE(parse(R"(<!DOCTYPE a [<!ENTITY e "x">]><a/>)", recorder, &error));
    // The exact wording separates a deliberate refusal from an ordinary syntax error, which the
    // cases above would not tell apart.
    EXPECT_EQ(error, "An XML document from the server must not declare a document type");
}

TEST(XmlParser, NullTextOrHandlerIsRefused)
{
    TagRecorder recorder;
    // Null text is refused even with a length of zero, and a null handler even with a valid
    // document.
    EXPECT_FALSE(XmlParser::Parse(nullptr, 0, &recorder));
    EXPECT_FALSE(XmlParser::Parse("<a/>", 4, nullptr));
    EXPECT_TRUE(recorder.tags.empty());
}

} // namespace
} // namespace ztg
