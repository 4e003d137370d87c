// The Text column of messages: stored decoded, with the HTML flag of the last text
// stored; content that cannot be decoded is kept as it came.
#include "records/rows/MessageRow.h"
#include "records/rows/MessageText.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

TEST(MessageTextTest, StoresTheDecodedTextAndItsHtmlFlag)
{
    const struct
    {
        // A text that cannot be decoded keeps its tags and counts as plain. "SGVsb" has five
        // characters, which is no whole number of base64 groups of four.
        const char *field;
        const char *text;
        bool isHtml;
    } cases[] = {
        {"plain", "plain", false},
        {"<HTML-DATA><b>x</b></HTML-DATA>", "<b>x</b>", true},
        {"<BASE64-DATA>SGk=</BASE64-DATA>", "Hi", false},
        {"<BASE64-DATA>SABp</BASE64-DATA>", "H", false}, // cut at the decoded NUL
        {"", "", false},
        {nullptr, "", false},
        {"<BASE64-DATA>SGVsb</BASE64-DATA>", "<BASE64-DATA>SGVsb</BASE64-DATA>", false},
        {"<DEFLATE-DATA>xyz</DEFLATE-DATA>", "<DEFLATE-DATA>xyz</DEFLATE-DATA>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field ? c.field : "null");
        MessageData record;
        // The flag starts out as the opposite of the expected value, so storing a text has to
        // write it both ways; a leftover true would otherwise mark a plain text as HTML.
        record.HTMLFragmentFlag = !c.isHtml;
        storeMessageText(record, c.field);
        EXPECT_EQ(record.Text, std::string_view(c.text));
        EXPECT_EQ(record.HTMLFragmentFlag, c.isHtml);
    }
}

TEST(MessageTextTest, AReaderRowAndATableRowShowTheSameDecodedCells)
{
    auto record = std::make_unique<MessageData>();
    record->MsgID = "M1";
    storeMessageText(*record, "<HTML-DATA>hello</HTML-DATA>");
    // The reader's row gets its copy first, because the next line moves the record away.
    const Ref<MessageRow> reader = makeRef<MessageRow>(std::make_unique<MessageData>(*record), true);
    const Ref<MessageRow> table = makeRef<MessageRow>(std::move(record), false);
    for (const Ref<MessageRow> &row : {reader, table}) {
        // Cells come back as untyped pointers, so each cast must match its column: characters in
        // column 5, a bool in column 7.
        EXPECT_STREQ(static_cast<const char *>(row->getCell(5)), "hello");
        EXPECT_TRUE(*static_cast<const bool *>(row->getCell(7)));
        EXPECT_TRUE(row->getHTMLFragmentFlag());
        // Neither a reader's row nor a new table row reports a change in any of its eight columns.
        for (int column = 0; column < 8; ++column)
            EXPECT_FALSE(row->isCellChanged(column));
    }
}

} // namespace
} // namespace ztg
