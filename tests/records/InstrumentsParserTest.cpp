/*
 * Feeds semicolon-separated rows to the instruments parser and checks what the table then holds.
 * Two builders write the rows from a map of position to text, so a test names only the fields that
 * matter to it. The fixture loads one login record, offer 1 on stream S1, before each test; the
 * tests then apply update messages to the same table and look the record up again. What an update
 * may change depends on its kind letter, its offer, its price stream and the marker for unchanged
 * fields.
 */
#include "records/instruments/InstrumentsParser.h"

#include "protocols/responses/Response.h"
#include "tables/instruments/InstrumentsTableImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ztg {
namespace {

/// A row of the given width whose positions hold the given texts, the rest empty.
std::string fieldsOf(int width, const std::map<int, std::string> &fields)
{
    std::string row;
    for (int position = 0; position < width; ++position) {
        const auto found = fields.find(position);
        // The last field gets a separator too: width 3 with only position 1 set to "a" gives
        // ";a;;".
        row += (found == fields.end() ? "" : found->second) + ";";
    }
    return row;
}

// The 48 positions run from 0 to 47, so a login row also covers the dividend fields at 46 and 47.
std::string loginRow(const std::map<int, std::string> &fields) { return fieldsOf(48, fields); }

/// An update message row: code, kind letter, then the fields at position + 2, up to the
/// last one given.
std::string updateRow(const char *kind, const std::map<int, std::string> &fields)
{
    // Positions 0 and 1 are kept free for the code and the kind. With 12 as the largest key the
    // last field lands at 14 and the row is 15 wide; a gap before it is sent empty, while a field
    // after it is not sent.
    std::map<int, std::string> shifted;
    for (const auto &[position, text] : fields)
        shifted[position + 2] = text;
    shifted[0] = "INSTRMT";
    shifted[1] = kind;
    return fieldsOf(shifted.rbegin()->first + 1, shifted);
}

class InstrumentsParserTest : public ::testing::Test
{
protected:
    void parseLogin(const std::string &text)
    {
        const Ref<Response> response = Ref<Response>::adopt(new Response("r", GetSystemProperties, text.c_str()));
        parseInstrumentsResponse(response.get(), table);
    }

    void SetUp() override
    {
        parseLogin("INSTRMT\n" + loginRow({{0, "1"}, {9, "EUR/USD"}, {10, "EUR"}, {12, "5"}, {13, "0.0001"},
                                           {15, "0.0002"}, {23, "S1"}, {46, "0.25"}}));
    }

    // Looks the record up at each call, so a test reads what the latest update left.
    std::shared_ptr<const InstrumentInfo> eurUsd() { return table->findByOfferID("1"); }

    Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
};

TEST_F(InstrumentsParserTest, LoginRowsFillTheTableAndSkipTheHeader)
{
    const auto record = eurUsd();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Instr, "EUR/USD");
    EXPECT_EQ(record->ContractCurrency, "EUR");
    EXPECT_EQ(record->Digits, 5);
    EXPECT_DOUBLE_EQ(record->PointSize, 0.0001);
    EXPECT_DOUBLE_EQ(record->BidAdj, 0.0002);
    EXPECT_DOUBLE_EQ(record->DividendBuy, 0.25);
    EXPECT_EQ(record->absentMask, 0u);
    EXPECT_EQ(table->findByInstrument("EUR/USD"), record);

    // parseLogin fills the member, so the test swaps in an empty table to see that a header alone
    // leaves no record.
    Ref<InstrumentsTableImpl> empty = makeRef<InstrumentsTableImpl>();
    table = empty;
    parseLogin("INSTRMT;a;b");
    EXPECT_FALSE(table->findByOfferID(""));
}

TEST_F(InstrumentsParserTest, MarkedFieldsKeepTheirStoredValues)
{
    applyInstrumentsUpdate(("OFFER;U;1\n" + updateRow("U", {{0, "1"}, {12, "!="}, {13, "0.01"}, {23, "S1"}})).c_str(),
                           "!=", table);
    const auto record = eurUsd();
    EXPECT_EQ(record->Digits, 5);
    EXPECT_DOUBLE_EQ(record->PointSize, 0.01);
    EXPECT_DOUBLE_EQ(record->DividendBuy, 0.25); // positions 46 and 47 were not sent
}

TEST_F(InstrumentsParserTest, DividendsArriveOnlyWhenSent)
{
    applyInstrumentsUpdate(updateRow("U", {{0, "1"}, {23, "S1"}, {46, "0.5"}}).c_str(), "!=", table);
    EXPECT_DOUBLE_EQ(eurUsd()->DividendBuy, 0.5);
    EXPECT_DOUBLE_EQ(eurUsd()->DividendSell, 0); // sent empty: stored as 0
}

TEST_F(InstrumentsParserTest, UpdatesNeedAKnownOfferAndItsPriceStream)
{
    struct Case
    {
        const char *name;
        std::string row;
        int digits;
    };
    // The cases run in order on one record, each with its own digits: the refused 2 leaves the 5
    // from the login, then 3, 4 and 6 are stored in turn.
    const Case cases[] = {
        {"other stream", updateRow("U", {{0, "1"}, {12, "2"}, {23, "S2"}}), 5},
        {"stream unchanged", updateRow("U", {{0, "1"}, {12, "3"}, {23, "!="}}), 3},
        {"same stream", updateRow("U", {{0, "1"}, {12, "4"}, {23, "S1"}}), 4},
        {"insert ignores the stream", updateRow("I", {{0, "1"}, {12, "6"}, {23, "S9"}}), 6},
    };
    for (const Case &c : cases) {
        applyInstrumentsUpdate(c.row.c_str(), "!=", table);
        EXPECT_EQ(eurUsd()->Digits, c.digits) << c.name;
    }
    applyInstrumentsUpdate(updateRow("U", {{0, "7"}, {9, "X/Y"}, {23, ""}}).c_str(), "!=", table);
    EXPECT_FALSE(table->findByOfferID("7"));
}

TEST_F(InstrumentsParserTest, RowsOfOtherTablesAreIgnored)
{
    // The instrument row stands between rows of other tables, so the parser must pass over the
    // first and still reach it.
    const std::string text = updateRow("I", {{0, "2"}, {9, "USD/JPY"}}) + "\nOFFER;I;3;x;y\n";
    applyInstrumentsUpdate(("ACCT;U;9\n" + text).c_str(), "!=", table);
    EXPECT_TRUE(table->findByInstrument("USD/JPY"));
    EXPECT_FALSE(table->findByOfferID("3"));
    applyInstrumentsUpdate("OFFER;I;4", "!=", table);
    EXPECT_FALSE(table->findByOfferID("4"));
}

} // namespace
} // namespace ztg
