/*
 * Checks how result-set text becomes a list of name and value pairs, and how that list and the
 * reader over it behave when values are replaced. Most parser cases go from text through
 * parseSystemPropertiesResultSet and pairsOf into a plain vector, so a failure prints readable
 * pairs. The last test instead drives UpdateSystemPropertyParser field by field and looks at what
 * reaches a recording trade desk.
 */
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/properties/SystemProperties.h"
#include "records/properties/SystemPropertiesParser.h"
#include "records/properties/UpdateSystemPropertyParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ztg;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies both texts into strings, so the result stays usable after the list is gone.
Pairs pairsOf(const SystemPropertiesList &list)
{
    Pairs pairs;
    for (int i = 0; i < list.size(); ++i) {
        const char *value = nullptr;
        const char *name = list.getAt(i, &value);
        pairs.emplace_back(name, value);
    }
    return pairs;
}

// The parsed list lives until the end of this full expression, which is long enough because
// pairsOf has copied the texts by then.
Pairs parse(const char *text) { return pairsOf(*parseSystemPropertiesResultSet(";\n", text)); }

} // namespace

TEST(SystemPropertiesParser, ValueEndsOnlyAtSeparatorBeforeLineFeedOrTheEnd)
{
    // In "A;x;y;\n" the first semicolon ends the name, and the next one is followed by 'y', so it
    // stays in the value and gives "x;y". The last row has no line feed, yet its closing semicolon
    // is dropped too.
    const auto list = parseSystemPropertiesResultSet(";\n", "hdr\nBASE_CRNCY;USD;\nA;x;y;\nA;2;\n\nLAST;v;");
    EXPECT_EQ(pairsOf(*list), (Pairs{{"BASE_CRNCY", "USD"}, {"A", "x;y"}, {"A", "2"}, {"LAST", "v"}}));
    EXPECT_STREQ(list->find("LAST"), "v");
    EXPECT_STREQ(list->find("A"), "x;y");
    EXPECT_EQ(list->find("a"), nullptr);
    // Both entries named "A" change: duplicates stay separate entries, while find returns the
    // first of them.
    list->set("A", "z");
    EXPECT_EQ(pairsOf(*list), (Pairs{{"BASE_CRNCY", "USD"}, {"A", "z"}, {"A", "z"}, {"LAST", "v"}}));
}

TEST(SystemPropertiesParser, TableOfTexts)
{
    // One spare line feed after a row adds nothing, but two add a pair of empty texts. A carriage
    // return between the semicolon and the line feed breaks the separator, so the following row
    // becomes part of the value.
    const struct
    {
        const char *text;
        Pairs pairs;
    } cases[] = {
        {"", {}},
        {"header only", {}},
        {"header\n", {}},
        {"h\nNAME;;\n", {{"NAME", ""}}},
        {"h\nLAST;v", {{"LAST", "v"}}},
        {"h\nNOSEP\nB;1;\n", {{"NOSEP", ""}, {"B", "1"}}},
        {"h\nNOSEP", {{"NOSEP", ""}}},
        {"h\nA;a;b;c;\n", {{"A", "a;b;c"}}},
        {"h\nA;1;\n\n\nB;2;\n", {{"A", "1"}, {"", ""}, {"B", "2"}}},
        {"h\nA;x;\r\nB;2;\n", {{"A", "x;\r\nB;2"}}},
        {"h\n;v;\n", {{"", "v"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.text), c.pairs) << '"' << c.text << '"';
    EXPECT_EQ(parseSystemPropertiesResultSet(";\n", nullptr)->size(), 0);
}

TEST(SystemPropertiesList, OutOfRangeAndNullGiveNull)
{
    SystemPropertiesList list;
    list.add("A", "1");
    // Starts non-null so that the check below proves a failed getAt overwrites the pointer with
    // null.
    const char *value = "untouched";
    EXPECT_EQ(list.getAt(1, &value), nullptr);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(list.getAt(-1, &value), nullptr);
    EXPECT_EQ(list.find(nullptr), nullptr);
    // Setting an absent name must not add it, so the size stays 1.
    list.set("absent", "x");
    EXPECT_EQ(list.size(), 1);
}

TEST(SystemPropertiesList, ReplacedValueStaysReadable)
{
    SystemPropertiesList list;
    list.add("A", "first");
    const char *held = list.find("A");
    // A hundred replacements give freed storage ample chance to be reused, yet the pointer taken
    // before them must still read "first".
    for (int i = 0; i < 100; ++i)
        list.set("A", std::to_string(i).c_str());
    EXPECT_STREQ(held, "first");
    EXPECT_STREQ(list.find("A"), "99");
}

TEST(SystemPropertiesReader, LoadReplacesTheListAndKeepsOldTexts)
{
    const Ref<SystemProperties> reader = makeRef<SystemProperties>();
    EXPECT_EQ(reader->size(), 0);
    EXPECT_EQ(reader->findProperty("A"), nullptr);
    reader->loadResultSet("h\nA;1;\nB;2;\n");
    const char *held = reader->findProperty("A");
    reader->loadResultSet("h\nA;3;\n");
    EXPECT_STREQ(held, "1");
    EXPECT_EQ(reader->size(), 1);
    const char *value = nullptr;
    EXPECT_STREQ(reader->getProperty(0, &value), "A");
    EXPECT_STREQ(value, "3");
    EXPECT_EQ(reader->getProperty(1, &value), nullptr);
    reader->setProperty("A", "4");
    EXPECT_STREQ(reader->findProperty("A"), "4");
}

namespace {

// Keeps each reported change as owned strings in order of arrival, since the parser's pointers
// need not outlive the call.
class RecordingTradeDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return 20; }
    ICommonTableManager *getTablesManager() override { return nullptr; }
    void onSystemPropertyChanged(const char *name, const char *value) override { changes.emplace_back(name, value); }
    Pairs changes;
};

/// Drives the parser as the update processor does: fields by row and position.
void feed(UpdateSystemPropertyParser &parser, const std::vector<std::vector<const char *>> &rows)
{
    parser.onBegin();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        parser.onRowBegin(row);
        for (int column = 0; column < static_cast<int>(rows[row].size()); ++column)
            parser.onField(row, column, rows[row][column]);
        parser.onRowEnd(row);
    }
    parser.onEnd();
}

} // namespace

TEST(UpdateSystemPropertyParser, NameAtZeroValueAtFourHeaderAndShortRowsIgnored)
{
    const Ref<RecordingTradeDesk> desk = makeRef<RecordingTradeDesk>();
    UpdateSystemPropertyParser parser(desk.get());
    // Row 0 is long enough to report but is the header. "SHORT" ends at position 3 and so never
    // supplies a value, whereas "EMPTY" has an empty field at position 4, which counts as a
    // change.
    feed(parser, {{"NAME", "x", "x", "x", "VALUE"},
                  {"BASE_CRNCY", "a", "b", "c", "EUR", "ignored"},
                  {"SHORT", "a", "b", "c"},
                  {"EMPTY", "", "", "", ""}});
    EXPECT_EQ(desk->changes, (Pairs{{"BASE_CRNCY", "EUR"}, {"EMPTY", ""}}));
}
