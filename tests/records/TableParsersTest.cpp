/*
 * Feeds hand-written result sets to the table parsers and checks the rows that a RowCollector
 * receives. The texts are built by responseOf and rowOf, which place values at chosen columns, so
 * each test pins down which column fills which field. Short rows, odd numbers, null arguments and
 * foreign table codes are covered as well. Offers additionally need an instruments table, which
 * the fixture near the end supplies.
 */
#include "records/parsers/TableParsers.h"
#include "records/parsers/TableResponseParsing.h"

#include "RowCollector.h"
#include "platform/CLocale.h"
#include "protocols/responses/Response.h"
#include "records/resultsets/CResultSetTokenizer.h"
#include "tables/instruments/InstrumentsTableImpl.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace ztg {
namespace {

using test::RowCollector;

// The new response's first reference is adopted, not added to. When used inline, the temporary Ref
// keeps the response alive until the parse call has returned.
Ref<Response> responseOf(const std::string &text, ZTGResponseType type = GetOrders)
{
    return Ref<Response>::adopt(new Response("r1", type, text.c_str()));
}

/// A result-set row of width fields, empty but for the given ones.
std::string rowOf(int width, std::initializer_list<std::pair<int, const char *>> fields)
{
    // Each column must be below width, as the index is not checked. The last field gets a
    // semicolon too: width 3 with "x" at column 1 gives ";x;;".
    std::vector<std::string> columns(width);
    for (const auto &[column, text] : fields)
        columns[column] = text;
    std::string row;
    for (const std::string &column : columns)
        row += column + ";";
    return row;
}

TEST(TableParsers, OrderRowOfTenFieldsFillsOnlyItsColumns)
{
    RowCollector<OrderRow> orders;
    parseOrdersTableResponse(responseOf("H\nO1;x;R1;TXT;01152024103000;x;0.5;1.25;x;T1").get(), &orders);
    ASSERT_EQ(orders.rows.size(), 1u);
    OrderRow &row = *orders.rows[0];
    EXPECT_STREQ(row.getOrderID(), "O1");
    EXPECT_STREQ(row.getRequestID(), "R1");
    EXPECT_STREQ(row.getRequestTXT(), "TXT");
    // The time is in days: 15 January 2024 is day 45306 counted from 30 December 1899, and 10:30
    // is 10.5 / 24 = 0.4375.
    EXPECT_DOUBLE_EQ(row.getStatusTime(), 45306.4375);
    EXPECT_DOUBLE_EQ(row.getLifetime(), 0.5);
    EXPECT_DOUBLE_EQ(row.getRate(), 1.25);
    EXPECT_STREQ(row.getTradeID(), "T1");
    // The row stops at column 9, so fields read from later columns keep their defaults.
    EXPECT_EQ(row.getAmount(), 0);
    EXPECT_STREQ(row.getType(), "");
    EXPECT_FALSE(row.isReaderRow());
}

TEST(TableParsers, HeaderOnlyOrEmptyResultSetsGiveNoRow)
{
    // The first line is taken as the header even without a line feed, so "ACCT" alone is not an
    // account.
    for (const char *text : {"", "ACCT", "ACCT;a;b\n", "\n"}) {
        RowCollector<AccountRow> accounts;
        parseAccountsTableResponse(responseOf(text).get(), &accounts);
        EXPECT_TRUE(accounts.rows.empty()) << text;
    }
}

TEST(TableParsers, AccountFlagsNumbersAndIntegers)
{
    struct Case
    {
        const char *maintenance;
        bool flag;
    };
    // The flag depends on a leading upper-case 'Y': "Yes" sets it, "y" does not.
    const Case cases[] = {{"N", false}, {"", false}, {"y", false}, {"Y", true}, {"Yes", true}};
    for (const Case &c : cases) {
        RowCollector<AccountRow> accounts;
        const std::string text =
            "H\n" + rowOf(56, {{0, "A1"}, {4, "1.25"}, {37, "12abc"}, {39, "99999999999"}, {40, c.maintenance}});
        parseAccountsTableResponse(responseOf(text).get(), &accounts);
        ASSERT_EQ(accounts.rows.size(), 1u);
        const AccountData &data = accounts.rows[0]->data();
        EXPECT_EQ(data.MaintenanceFlag, c.flag) << c.maintenance;
        EXPECT_DOUBLE_EQ(data.Balance, 1.25);
        // Reading stops at the first character that is no digit, so "12abc" gives 12.
        EXPECT_EQ(data.AmountLimit, 12);
        // 99999999999 does not fit in an int and is held at the largest one instead of wrapping.
        EXPECT_EQ(data.BaseUnitSize, 2147483647);
    }
}

TEST(TableParsers, NumbersIgnoreTheHostsLocale)
{
    platform::createCLocale();
    // With a German locale the decimal sign is a comma, and a locale-bound conversion would stop
    // at the point and read 1.25 as 1. A null result means the locale is not installed and the old
    // one stays in force.
    const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    RowCollector<AccountRow> accounts;
    parseAccountsTableResponse(responseOf("H\n" + rowOf(56, {{4, "1.25"}})).get(), &accounts);
    // Restored before the assertions, because a failing ASSERT leaves the function and would carry
    // the German locale into later tests.
    std::setlocale(LC_ALL, "C");
    if (!commaLocale)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: checked in the C locale only";
    ASSERT_EQ(accounts.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(accounts.rows[0]->data().Balance, 1.25);
}

TEST(TableParsers, TradeAndClosedTradeLayouts)
{
    RowCollector<TradeRow> trades;
    parseTradesTableResponse(
        responseOf("H\n" + rowOf(34, {{0, "T1"}, {6, "1"}, {10, "1.1"}, {13, "1000"}, {12, "B"}, {33, "-0.5"}})).get(),
        &trades);
    ASSERT_EQ(trades.rows.size(), 1u);
    EXPECT_STREQ(trades.rows[0]->getTradeID(), "T1");
    EXPECT_STREQ(trades.rows[0]->getOfferID(), "1");
    EXPECT_DOUBLE_EQ(trades.rows[0]->getOpenRate(), 1.1);
    EXPECT_EQ(trades.rows[0]->getAmount(), 1000);
    EXPECT_STREQ(trades.rows[0]->getBuySell(), "B");
    EXPECT_DOUBLE_EQ(trades.rows[0]->data().Dividends, -0.5);

    // Passing true asks for reader rows, which isReaderRow confirms below.
    RowCollector<ClosedTradeRow> closed(true);
    parseClosedTradesTableResponse(
        responseOf("H\n" + rowOf(39, {{0, "C1"}, {9, "12.5"}, {11, "01152024103000"}, {35, "R2"}, {38, "2"}})).get(),
        &closed);
    ASSERT_EQ(closed.rows.size(), 1u);
    const ClosedTradeData &data = closed.rows[0]->data();
    EXPECT_EQ(data.TradeID, "C1");
    EXPECT_DOUBLE_EQ(data.GrossPL, 12.5);
    EXPECT_DOUBLE_EQ(data.CloseTime, 45306.4375);
    EXPECT_EQ(data.TradeIDRemain, "R2");
    EXPECT_DOUBLE_EQ(data.Dividends, 2);
    EXPECT_TRUE(closed.rows[0]->isReaderRow());
}

TEST(TableParsers, MessagesDecodeTheirTextAndReadOnlyFullTimestamps)
{
    RowCollector<MessageRow> messages;
    // M1 carries a time of 12 digits, without seconds, which reads as 0.0. Its text is wrapped in
    // a BASE64-DATA element, and "SGk=" decodes to "Hi". M2 ends right after a full 14-digit time,
    // so a row may stop before its text.
    parseMessagesTableResponse(
        responseOf("H\nM1;x;x;011520241030;me;1;f;<BASE64-DATA>SGk=</BASE64-DATA>;subj\nM2;x;x;01152024103000", GetMessages).get(),
        &messages);
    ASSERT_EQ(messages.rows.size(), 2u);
    const MessageData &first = messages.rows[0]->data();
    EXPECT_EQ(first.MsgID, "M1");
    EXPECT_DOUBLE_EQ(first.Time, 0.0);
    EXPECT_EQ(first.From, "me");
    EXPECT_EQ(first.Subject, "subj");
    EXPECT_EQ(first.Text, "Hi");
    EXPECT_DOUBLE_EQ(messages.rows[1]->data().Time, 45306.4375);
}

TEST(TableParsers, AResponseOfAnotherKindOrANullTargetParsesNothing)
{
    // A null target must be survived although the response has a row to deliver.
    parseOrdersTableResponse(responseOf("H\nO1").get(), nullptr);
    RowCollector<OrderRow> orders;
    parseOrdersTableResponse(nullptr, &orders);
    EXPECT_TRUE(orders.rows.empty());
}

TEST(TableParsers, TheResultLineNamesAnotherTableOnlyWithACodeOfItsOwn)
{
    // The code after the first semicolon is compared whole, so both "ORD" and "ORDERS" differ from
    // "ORDER". A missing or empty code names no table and gives false, and a carriage return after
    // the code is not counted as part of it.
    const std::pair<const char *, bool> cases[] = {
        {"0;ORDER;\nO1;", false}, {"0;ORDER", false},        {"0;ORDER;\r\n", false}, {"0;ORDER\r\n", false},
        {"0;\n", false},           {"0;;\n", false},         {"0\n", false},            {"", false},
        {"0;TRADE;\nT1;", true},   {"0;ORDERS;\n", true},    {"0;ORD;\n", true},        {"0;TRADE", true},
    };
    for (const auto &[text, another] : cases)
        EXPECT_EQ(namesAnotherTable(responseOf(text).get(), "ORDER"), another) << text;
    EXPECT_FALSE(namesAnotherTable(nullptr, "ORDER"));
}

class OffersParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two adjustments differ so that a price marked up with the wrong one shows in the
        // result.
        auto record = std::make_unique<InstrumentInfo>();
        record->OfferID = "1";
        record->Instr = "EUR/USD";
        record->BidAdj = 0.0002;
        record->AskAdj = 0.0003;
        instruments->update(std::move(record));
    }

    Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
};

TEST_F(OffersParserTest, OffersWithoutInstrumentAreDroppedAndTheRestMerged)
{
    RowCollector<OfferRow> offers(true);
    // Offer "9" has no instrument record and is dropped, without stopping the row after it.
    const std::string text = "OFFER\n" + rowOf(18, {{0, "9"}, {5, "1.5"}}) + "\n" +
                             rowOf(18, {{0, "1"}, {5, "1.2345"}, {6, "1.2350"}, {15, "1.2345"}, {17, "12abc"}});
    parseOffersTableResponse(responseOf(text, GetOffers).get(), instruments, MarkupFlags{}, &offers);
    ASSERT_EQ(offers.rows.size(), 1u);
    OfferRow &row = *offers.rows[0];
    EXPECT_STREQ(row.getInstrument(), "EUR/USD");
    // The raw prices gain the instrument's adjustments: 1.2345 + 0.0002 for the bid and 1.2350 +
    // 0.0003 for the ask.
    EXPECT_DOUBLE_EQ(row.getBid(), 1.2347);
    EXPECT_DOUBLE_EQ(row.getAsk(), 1.2353);
    // The raw high keeps the price as it was sent, beside the adjusted high.
    EXPECT_DOUBLE_EQ(row.getRawHigh(), 1.2345);
    EXPECT_DOUBLE_EQ(row.getHigh(), 1.2348); // CalcHiByBid false: the ask's adjustment
    EXPECT_EQ(row.getVolume(), 12);
    EXPECT_TRUE(row.isReaderRow());
}

} // namespace
} // namespace ztg
