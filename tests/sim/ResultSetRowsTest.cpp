/*
 * Checks the text rows of the result tables and the login result built from them. Rows are made
 * from column numbers and values, with the gaps left empty, and the instruments table is composed
 * of such rows unless ready text is given for it.
 */
#include "ResultSetRows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ztg {
namespace {

TEST(ResultSetRows, RowsSpanTheirTablesFullWidth)
{
    struct Case
    {
        const char *code;
        long separators;
    };
    // A row has one separator fewer than it has columns, so MAIL with 8 separators has 9 columns.
    const Case cases[] = {{"OFFER", 17}, {"ACCT", 55}, {"ORDER", 63}, {"TRADE", 33},
                          {"CLSDTRADE", 38}, {"MAIL", 8}, {"INSTRMT", 47}};
    for (const Case &c : cases) {
        const std::string row = sim::buildResultRow(c.code, {{0, "id"}, {2, "x"}});
        EXPECT_EQ(std::count(row.begin(), row.end(), ';'), c.separators) << c.code;
        EXPECT_EQ(row.substr(0, 6), "id;;x;") << c.code;
    }
    // A column past the table's width makes the row longer instead of being dropped: ten
    // separators here, not 8.
    EXPECT_EQ(sim::buildResultRow("MAIL", {{10, "z"}}), ";;;;;;;;;;z");
}

TEST(ResultSetRows, InstrumentsLoginResultComesFromTheInstrumentsUnlessGiven)
{
    sim::SimData data;
    data.instruments.push_back({"EUR/USD", {{"id", "1"}, {"precision", "5"}, {"dividend_sell", "-1"}}});
    std::string text;
    ASSERT_TRUE(sim::loginResultText(data, "139", text));
    EXPECT_EQ(text, "INSTRMT\n" + sim::buildResultRow("INSTRMT", {{0, "1"}, {9, "EUR/USD"}, {12, "5"}, {47, "-1"}}));
    // Text stored under the same key replaces the composed table.
    data.extraLoginData["139"] = "given";
    ASSERT_TRUE(sim::loginResultText(data, "139", text));
    EXPECT_EQ(text, "given");
    // A key with neither stored text nor a table to compose gives false.
    EXPECT_FALSE(sim::loginResultText(data, "5", text));
}

} // namespace
} // namespace ztg
