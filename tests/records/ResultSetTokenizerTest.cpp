/*
 * Checks how the tokenizer turns a text into a run of callbacks: begin, then for each row a row
 * begin, its fields and a row end, then the end. Most checks write the calls down as one line of
 * text and compare it with the expected line. The rest look at pointers, at refusals, where a
 * callback returning false stops the run, and at the source text, which must stay unchanged.
 */
#include "records/resultsets/CResultSetTokenizer.h"
#include "records/resultsets/ITokenizerCallback.h"
#include "records/resultsets/ResultSetTokenizerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ztg {
namespace {

/// Writes every call as text: B, E, <row, >row, row:column=field; refuses one field.
class TraceCallback final : public ITokenizerCallback
{
public:
    bool onBegin() override { return add("B"); }
    void onEnd() override { add("E"); }
    bool onRowBegin(int row) override { return add("<" + std::to_string(row)); }
    bool onRowEnd(int row) override { return add(">" + std::to_string(row)); }
    bool onField(int row, int column, const char *text) override
    {
        // Written before the refusal check, so a refused field is still the last event in the
        // trace.
        add(std::to_string(row) + ":" + std::to_string(column) + "=" + text);
        if (row == refuseRow && column == refuseColumn) {
            refusedField = text;
            return false;
        }
        return true;
    }

    std::string trace;
    int refuseRow = -1;
    int refuseColumn = -1;
    // Points into memory of the tokenizer, so it may be read only while that tokenizer lives.
    const char *refusedField = nullptr;

private:
    bool add(const std::string &event)
    {
        trace += trace.empty() ? event : " " + event;
        return true;
    }
};

std::string traceOf(const char *text)
{
    TraceCallback callback;
    // The tokenizer is a temporary, which is enough here because the trace holds copies of the
    // texts.
    CResultSetTokenizer(text).tokenize(&callback);
    return callback.trace;
}

TEST(ResultSetTokenizer, SplitsRowsAtLineFeedsAndFieldsAtSemicolons)
{
    struct Case
    {
        const char *text;
        const char *trace;
    };
    // A semicolon closes a field, so one at the end of a line adds no empty field, while one at
    // the start or after another does. An empty line is a row without fields, a final line feed
    // opens no further row, and a carriage return stays part of its field.
    const Case cases[] = {
        {"a;b;c", "B <0 0:0=a 0:1=b 0:2=c >0 E"},
        {"a;b;\n", "B <0 0:0=a 0:1=b >0 E"},
        {"a;b;", "B <0 0:0=a 0:1=b >0 E"},
        {"a;;b\n", "B <0 0:0=a 0:1= 0:2=b >0 E"},
        {";a\n", "B <0 0:0= 0:1=a >0 E"},
        {"\n\nx", "B <0 >0 <1 >1 <2 2:0=x >2 E"},
        {"", "B E"},
        {"h\r\nv\r\n", "B <0 0:0=h\r >0 <1 1:0=v\r >1 E"},
        {"x;\n;", "B <0 0:0=x >0 <1 1:0= >1 E"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(traceOf(c.text), c.trace) << c.text;
}

TEST(ResultSetTokenizer, RowsLongerThanAnyBeforeAndShortRowsAfterThemSplitWhole)
{
    // Row lengths about the tokenizer's own row room (512 bytes with its padding), longer
    // ones first and last, so that each row is read from wherever the one before was.
    std::string text;
    std::string expected = "B";
    int row = 0;
    for (const std::size_t length : {1000u, 3u, 510u, 511u, 512u, 2000u, 5u}) {
        std::string line(length, 'x');
        // Puts a semicolon at 7, 15, 23 and so on, so lengths 3 and 5 get none and stay a single
        // field.
        for (std::size_t at = 7; at < length; at += 8)
            line[at] = ';';
        // Must follow the loop: for lengths 1000, 512 and 2000 the last position (999, 511, 1999)
        // has just become a semicolon. The tokenizer reports no field after a closing semicolon,
        // but the loop below would expect an empty one.
        line.back() = 'z';
        text += line + "\n";
        expected += " <" + std::to_string(row);
        std::size_t start = 0;
        for (int column = 0; start <= line.size(); ++column) {
            // Without a further semicolon find gives its largest value, and min cuts that to the
            // line's length. The last field then ends there, and start moves past the length and
            // ends the loop.
            const std::size_t end = std::min(line.find(';', start), line.size());
            expected += " " + std::to_string(row) + ":" + std::to_string(column) + "=" + line.substr(start, end - start);
            start = end + 1;
        }
        expected += " >" + std::to_string(row++);
    }
    EXPECT_EQ(traceOf(text.c_str()), expected + " E");
}

TEST(ResultSetTokenizer, NullCallbackOrTextReportNothingOrAnEmptyRun)
{
    CResultSetTokenizer("a;b").tokenize(nullptr);
    EXPECT_EQ(traceOf(nullptr), "B E");
}

TEST(ResultSetTokenizer, StopsAtARefusedFieldLeavingItsTerminatorNul)
{
    TraceCallback callback;
    callback.refuseRow = 0;
    callback.refuseColumn = 1;
    const char text[] = "a;bb;c\nd";
    // Kept in a variable because the refused field is read after tokenize returns.
    CResultSetTokenizer tokenizer(text);
    tokenizer.tokenize(&callback);
    EXPECT_EQ(callback.trace, "B <0 0:0=a 0:1=bb");
    ASSERT_NE(callback.refusedField, nullptr);
    // The field is bb, so index 2 is where the semicolon stood; the NUL must remain there after
    // the refusal.
    EXPECT_EQ(callback.refusedField[2], '\0');
    EXPECT_STREQ(text, "a;bb;c\nd"); // the NUL is the tokenizer's own
}

TEST(ResultSetTokenizer, NeverWritesTheTextItSplits)
{
    const std::string text = "a;b\nc;d";
    const auto tokenizer = ResultSetTokenizerFactory().create(text.c_str());
    TraceCallback callback;
    tokenizer->tokenize(&callback);
    EXPECT_EQ(callback.trace, "B <0 0:0=a 0:1=b >0 <1 1:0=c 1:1=d >1 E");
    EXPECT_EQ(text, "a;b\nc;d");
}

TEST(ResultSetTokenizer, RowTextsPointIntoTheText)
{
    struct RowTexts final : ITokenizerCallback
    {
        bool onBegin() override { return true; }
        void onEnd() override {}
        // push_back returns nothing, so the comma operator supplies the true that lets the run go
        // on.
        bool onRowBeginWithText(int, const char *rowText) override { return starts.push_back(rowText), true; }
        bool onRowBegin(int) override { return true; }
        bool onRowEndWithText(int, const char *position) override { return ends.push_back(position), true; }
        bool onRowEnd(int) override { return true; }
        bool onField(int, int, const char *) override { return true; }
        std::vector<const char *> starts, ends;
    } rows;
    const char text[] = "ab;c\nd";
    CResultSetTokenizer(text).tokenize(&rows);
    // The rows start at offsets 0 and 5 and end at 4, the line feed, and 6, the closing NUL. They
    // are addresses in the caller's own array, unlike the field texts, whose NULs are not written
    // there.
    EXPECT_EQ(rows.starts, (std::vector<const char *>{text, text + 5}));
    EXPECT_EQ(rows.ends, (std::vector<const char *>{text + 4, text + 6}));
}

/// Refusals at each step stop the run before onEnd.
class RefusingCallback final : public ITokenizerCallback
{
public:
    explicit RefusingCallback(int refuseAt) : m_refuseAt(refuseAt) {}
    bool onBegin() override { return step(); }
    void onEnd() override { ended = true; }
    bool onRowBegin(int) override { return step(); }
    bool onRowEnd(int) override { return step(); }
    bool onField(int, int, const char *) override { return step(); }

    int calls = 0;
    bool ended = false;

private:
    // The count is raised before it is compared, so the first call is 1 and a refuseAt of 0
    // refuses nothing.
    bool step() { return ++calls != m_refuseAt; }
    const int m_refuseAt;
};

TEST(ResultSetTokenizer, AnyRefusalEndsTheRunWithoutOnEnd)
{
    // "a\nb": begin, <0, a, >0, <1, b, >1: seven calls.
    for (int refuseAt = 1; refuseAt <= 7; ++refuseAt) {
        RefusingCallback callback(refuseAt);
        CResultSetTokenizer("a\nb").tokenize(&callback);
        // An equal count shows that no callback came after the refused one.
        EXPECT_EQ(callback.calls, refuseAt);
        EXPECT_FALSE(callback.ended) << refuseAt;
    }
    RefusingCallback callback(0);
    CResultSetTokenizer("a\nb").tokenize(&callback);
    EXPECT_EQ(callback.calls, 7);
    EXPECT_TRUE(callback.ended);
}

} // namespace
} // namespace ztg
