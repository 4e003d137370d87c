// A server document that the XML reader refuses or cannot read completely leaves one
// line on the common logger saying which document and why; a sound one leaves none.
#include "common/LogRecordCapture.h"
#include "protocols/xml/CommandSAXParser.h"
#include "protocols/xml/ServerDocument.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;

class ServerDocumentLog : public LogRecordCapture
{
protected:
    void SetUp() override { openRecordsAt(1); }

    // Keeps the lines of the common logger in their order, so that records of other loggers cannot
    // upset the exact counts in the tests.
    std::vector<LogRecord> commonRecords() const
    {
        std::vector<LogRecord> common;
        for (const LogRecord &record : records())
            if (record.logger == "commonLogger")
                common.push_back(record);
        return common;
    }
};

TEST_F(ServerDocumentLog, ARefusedDocumentLeavesOneLineAndNothingOfIt)
{
    // The handler is built on this list and the tests read the list afterwards, so it is declared
    // first and outlives the handler.
    SystemPropertyPairs properties;
    CommandSAXParser handler(properties);
    EXPECT_FALSE(xml::parseServerDocument(
        "system properties document",
        R"(<!DOCTYPE SysConfigMsg [<!ENTITY e "expanded">]><SysConfigMsg><Prop name="E" value="&e;"/></SysConfigMsg>)",
        handler));
    // The document is refused for its declarations before any tag reaches the handler, so not even
    // the Prop element leaves a pair.
    EXPECT_TRUE(properties.empty());
    EXPECT_THAT(commonRecords(),
                ElementsAre(Field(&LogRecord::text, HasSubstr("system properties document was not read completely: "
                                                              "An XML document from the server must not declare"))));
}

// Both documents go through one handler, so the list grows over the two calls: A comes from the
// sound document, and B from the complete tag before the cut.
TEST_F(ServerDocumentLog, ATruncatedDocumentIsLoggedAndASoundOneIsNot)
{
    SystemPropertyPairs properties;
    CommandSAXParser handler(properties);
    EXPECT_TRUE(xml::parseServerDocument("offers document", R"(<SysConfigMsg><Prop name="A" value="1"/></SysConfigMsg>)",
                                         handler));
    // Checked before the second parse, because records add up within a test. ElementsAre with one
    // matcher then requires exactly one line, that of the truncated document.
    EXPECT_TRUE(commonRecords().empty());
    EXPECT_FALSE(xml::parseServerDocument("offers document", R"(<SysConfigMsg><Prop name="B" value="2"/><Prop)",
                                          handler));
    EXPECT_THAT(commonRecords(), ElementsAre(Field(&LogRecord::text, HasSubstr("offers document was not read"))));
    EXPECT_EQ(properties.size(), 2u) << "the tags before the fault were read";
}

} // namespace
} // namespace ztg::test
