/*
 * Feeds short hand-written responses to the reader factory and checks what the readers give back:
 * sizes, cells, typed rows, order kinds and properties. Each test builds a response, keeps it in a
 * named reference, asks the factory for a reader and takes that reader over through own. The cases
 * also fix what happens at the edges, such as short rows, indexes out of range, responses of the
 * wrong type and a factory without a table manager. Refused responses are expected to give a null
 * reader, while a well-typed answer with little or no content still gives a reader.
 */
#include "ReaderFactoryFixture.h"

#include "IZTGGetPropertiesReaders.h"
#include "IZTGMarketDataReaders.h"
#include "IZTGOrderResponseReaders.h"
#include "IZTGSystemPropertiesReader.h"
#include "IZTGTableResponseReaders.h"
#include "IZTGTablesUpdatesReader.h"
#include "records/ColumnCollectionRegistry.h"
#include "records/rows/OrderRow.h"

#include <gtest/gtest.h>

#include <functional>

namespace ztg {
namespace {

using test::addInstrument;
using test::InstrumentsManager;

// The test framework builds a new object for each test, so a test may drop the table manager or
// chain another factory without any effect on the next one.
class ResponseReadersTest : public ::testing::Test, public test::ReaderFactoryFixture
{
protected:
    // Takes over the reference that a factory or reader method returns, so that it is released
    // when the Ref goes away. Without it each call would leak an object. A null result becomes an
    // empty Ref that still compares equal to nullptr, which the refusal checks rely on.
    template <class Reader>
    static Ref<Reader> own(Reader *reader)
    {
        return Ref<Reader>::adopt(reader);
    }
};

// Runs the same checks on six kinds of table through the generic reader interface, then reads one
// order through its typed interface. The cell in row 0, column 0 has to be the id that opens the
// first line after the header.
TEST_F(ResponseReadersTest, EachTableReaderHasItsTypeBaseColumnsAndTypedRows)
{
    const struct
    {
        ZTGTableType type;
        ZTGResponseType responseType;
        const char *data;
        const char *firstId;
    } cases[] = {
        {Offers, GetOffers, "H\n1;Q1\n99;Q2\n", "1"}, // no instrument for 99
        {Accounts, GetAccounts, "H\nA1\nA2\n", "A1"},
        {Orders, GetOrders, "H\nO1\nO2\n", "O1"},
        {Trades, GetTrades, "H\nT1\nT2\n", "T1"},
        {ClosedTrades, GetClosedTrades, "H\nC1\nC2\n", "C1"},
        {Messages, GetMessages, "H\nM1\nM2\n", "M1"},
    };
    // Indexed by the table type in the loop below, so the entries must stand in the order of the
    // enum's values, not in the order of the cases. A new entry in the wrong place would pair a
    // response with another table's reader.
    const std::function<IZTGGenericTableResponseReader *(IZTGResponse *)> create[] = {
        [this](IZTGResponse *r) { return factory->createOffersTableReader(r); },
        [this](IZTGResponse *r) { return factory->createAccountsTableReader(r); },
        [this](IZTGResponse *r) { return factory->createOrdersTableReader(r); },
        [this](IZTGResponse *r) { return factory->createTradesTableReader(r); },
        [this](IZTGResponse *r) { return factory->createClosedTradesTableReader(r); },
        [this](IZTGResponse *r) { return factory->createMessagesTableReader(r); },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstId);
        const Ref<Response> response = answer(c.responseType, c.data);
        const auto reader = own(create[c.type](response.get()));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->getType(), c.type);
        // The Offers answer also has two lines after its header, but one of them names an offer
        // the instruments table lacks and yields no row.
        EXPECT_EQ(reader->size(), c.type == Offers ? 1 : 2);
        const auto columns = own(reader->getColumns());
        // Compares addresses: the reader hands out the registry's own list rather than a copy of
        // it.
        EXPECT_EQ(columns.get(), ColumnCollectionRegistry::instance().getBaseRowColumns(c.type));
        EXPECT_STREQ(static_cast<const char *>(reader->getCell(0, 0)), c.firstId);
        EXPECT_TRUE(reader->isCellValid(0, 0));
        const auto row = own(reader->getGenericRow(0));
        ASSERT_TRUE(row);
        // Also a comparison of addresses, so the row and the reader must give the same stored
        // cell, not merely equal texts.
        EXPECT_EQ(row->getCell(0), reader->getCell(0, 0));
        // In each pair just one index is out of range, either one below the first or one past the
        // last, so a missing bound check on either side of rows or columns shows up by itself.
        for (const auto &[r, column] : {std::pair{-1, 0}, {reader->size(), 0}, {0, -1}, {0, columns->size()}}) {
            EXPECT_EQ(reader->getCell(r, column), nullptr) << r << "," << column;
            EXPECT_FALSE(reader->isCellValid(r, column)) << r << "," << column;
        }
        EXPECT_EQ(own(reader->getGenericRow(reader->size())), nullptr);
    }
    const Ref<Response> orders = answer(GetOrders, "H\nO1\n");
    const auto typed = own(factory->createOrdersTableReader(orders.get()));
    EXPECT_STREQ(own(typed->getRow(0))->getOrderID(), "O1");
    EXPECT_EQ(own(typed->getRow(-1)), nullptr);
}

// Covers the two sources of offers and the two refusals. The push holds an OFFER, an ORDER and an
// INSTRMT line; the first and the last become rows 0 and 1, and the ORDER line is passed over,
// which makes the size 2.
TEST_F(ResponseReadersTest, OffersComeFromAnAnswerOrAPushAndNeedTheTableManager)
{
    // The first line is a header and not a row, so this answer is valid but empty: the reader
    // exists, has no rows and still knows its 27 columns.
    const Ref<Response> headerOnly = answer(GetOffers, "H\n");
    const auto empty = own(factory->createOffersTableReader(headerOnly.get()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);
    EXPECT_EQ(own(empty->getColumns())->size(), 27);

    std::string instrumentRow = "INSTRMT;U;1";
    // Counts fields from the offer id at position 0: the loop fills positions 1 to 22, with the
    // instrument name at 9, and the price stream follows at 23.
    for (int position = 1; position < 23; ++position)
        instrumentRow += position == 9 ? ";EUR/USD" : ";!=";
    instrumentRow += ";Default\n";
    const Ref<Response> update = push(("H;01152024103000\nOFFER;U;1;Q1\nORDER;U;O1\n" + instrumentRow).c_str());
    const auto pushed = own(factory->createOffersTableReader(update.get()));
    ASSERT_TRUE(pushed);
    ASSERT_EQ(pushed->size(), 2);
    const auto fromInstrument = own(pushed->getRow(1));
    EXPECT_STREQ(fromInstrument->getInstrument(), "EUR/USD");
    constexpr int kBidColumn = 3;
    constexpr int kInstrumentColumn = 1;
    // Validity is kept per row: the row made from the INSTRMT line has a valid name but no valid
    // bid, while the bid of the row made from the OFFER line counts as valid.
    EXPECT_FALSE(pushed->isCellValid(1, kBidColumn));
    EXPECT_TRUE(pushed->isCellValid(1, kInstrumentColumn));
    EXPECT_TRUE(pushed->isCellValid(0, kBidColumn));

    // An accounts answer is refused by its type, although its line would read as the known offer
    // id 1.
    const Ref<Response> accounts = answer(GetAccounts, "H\n1\n");
    EXPECT_EQ(factory->createOffersTableReader(accounts.get()), nullptr);
    // The header-only answer gave a reader above, so the null that follows can come only from the
    // missing table manager.
    factory->setTablesManager(nullptr);
    EXPECT_EQ(factory->createOffersTableReader(headerOnly.get()), nullptr);
}

// The two factories know different instruments: 1 in the outer one, 7 in the chained one. The push
// names both, and the single row left is 7, so the chained factory's instruments decide which
// offers are kept once a chain is set.
TEST_F(ResponseReadersTest, APushedOffersReaderComesFromTheChainedFactory)
{
    const auto chained = makeRef<QelResponseReaderFactory>("P1");
    auto other = makeRef<InstrumentsManager>();
    addInstrument(*other->instruments, "7", "GBP/USD");
    chained->setTablesManager(other.get());
    factory->setChained(chained.get());
    const Ref<Response> update = push("H;01152024103000\nOFFER;U;1\nOFFER;U;7\n");
    const auto pushed = own(factory->createOffersTableReader(update.get()));
    ASSERT_EQ(pushed->size(), 1);
    EXPECT_STREQ(own(pushed->getRow(0))->getOfferID(), "7");
}

// The text is the field at position 7 of the line. The HTML-DATA wrapper is stripped from it, the
// markup inside stays as it is, and the flag records that the wrapper was there.
TEST_F(ResponseReadersTest, AMessageReadsAsItsDecodedBody)
{
    const Ref<Response> response = answer(GetMessages, "H\nM1;;;;;;;<HTML-DATA><b>x</b></HTML-DATA>\n");
    const auto reader = own(factory->createMessagesTableReader(response.get()));
    const auto message = own(reader->getRow(0));
    EXPECT_STREQ(message->getText(), "<b>x</b>");
    EXPECT_TRUE(message->getHTMLFragmentFlag());
}

// The first line carries the status and the second the order id with its dealer flag. A status
// field of 0 is needed for the id to be given, with or without a closing semicolon; 5 or an empty
// status leaves the id empty and the flag false, even when the second line says Y. The flag needs
// exactly Y, so Yes and y do not count. An empty answer still gives a reader.
TEST_F(ResponseReadersTest, AnOrderAnswerGivesItsIdOnlyWhenTheCommandSucceeded)
{
    const struct
    {
        const char *data;
        const char *orderId;
        bool dealerIntervention;
    } cases[] = {
        {"0\n123;Y", "123", true},     {"0\n123;Yes", "123", false}, {"0\n123;y", "123", false},
        {"0;\n123", "123", false},     {"5;Rejected\n123;Y", "", false}, {"\n123;Y", "", false},
        {";x\n123;Y", "", false},      {"", "", false},
    };
    for (const auto &c : cases) {
        const Ref<Response> response = answer(CreateOrderResponse, c.data);
        const auto reader = own(factory->createOrderResponseReader(response.get()));
        ASSERT_TRUE(reader) << c.data;
        EXPECT_STREQ(reader->getOrderID(), c.orderId) << c.data;
        EXPECT_EQ(reader->isDealerIntervention(), c.dealerIntervention) << c.data;
    }
}

// After the header, a line holds the update kind at position 1, the order id at 2 and the request
// id at 4, as x;U;O7;;R7 shows.
TEST_F(ResponseReadersTest, TheLastOrderUpdateKeepsTheLastRowAndItsWholeKind)
{
    const Ref<Response> one = answer(GetLastOrderUpdate, "H\nx;U;O7;;R7");
    const auto reader = own(factory->createLastOrderUpdateReader(one.get()));
    EXPECT_EQ(reader->getUpdateType(), Update);
    const auto order = own(reader->getOrder());
    ASSERT_TRUE(order);
    EXPECT_STREQ(order->getOrderID(), "O7");
    EXPECT_STREQ(order->getRequestID(), "R7");
    // The held order is a reader row, so it has the shorter list of 38 columns.
    EXPECT_EQ(own(order->getColumns())->size(), 38);

    const struct
    {
        const char *data;
        int kind;
        const char *orderId; // null: no order
    } cases[] = {
        {"H", -1, nullptr},           {"H\nx;I;O1\nx;D;O2", Delete, "O2"}, {"H\nx;u;O1", -1, "O1"},
        {"H\nx;UU;O1", -1, "O1"},     {"H\nx;D;O1\nx", Delete, ""},
    };
    for (const auto &c : cases) {
        const Ref<Response> response = answer(GetLastOrderUpdate, c.data);
        const auto last = own(factory->createLastOrderUpdateReader(response.get()));
        EXPECT_EQ(last->getUpdateType(), c.kind) << c.data;
        const auto held = own(last->getOrder());
        // Three branches, so that a missing order is reported as a failure instead of being read
        // through an empty reference.
        if (!c.orderId)
            EXPECT_EQ(held, nullptr) << c.data;
        else if (held)
            EXPECT_STREQ(held->getOrderID(), c.orderId) << c.data;
        else
            ADD_FAILURE() << c.data;
    }
}

// These answers have no header: the first line is already row 0. Fields are found by their
// position, and the getter decides whether one is read as text, a whole number or a fraction.
TEST_F(ResponseReadersTest, PropertyAnswersReadByPosition)
{
    const Ref<Response> interest = answer(CommandResponse, "AAA/BBB;X;0.5;-0.25;3;7\nA;B\n");
    const auto rates = own(factory->createGetInterestReader(interest.get()));
    ASSERT_EQ(rates->size(), 2);
    EXPECT_STREQ(rates->getField0(0), "AAA/BBB");
    EXPECT_STREQ(rates->getField1(0), "X");
    EXPECT_DOUBLE_EQ(rates->getField2(0), 0.5);
    EXPECT_DOUBLE_EQ(rates->getField3(0), -0.25);
    EXPECT_EQ(rates->getField4(0), 3);
    EXPECT_EQ(rates->getField5(0), 7);
    EXPECT_DOUBLE_EQ(rates->getField2(1), 0.0) << "a short row reads as zeros";
    EXPECT_EQ(rates->getField5(1), 0);
    // Outside the rows a text getter gives null and a number getter gives 0, so a number alone
    // does not tell a bad index from a stored zero.
    EXPECT_EQ(rates->getField0(2), nullptr);
    EXPECT_EQ(rates->getField4(-1), 0);

    // Fields beyond the reader's own are ignored, and a last line without a line feed still counts
    // as a row.
    const Ref<Response> market = answer(CommandResponse, "a;b;c;ignored\nd;e;f");
    const auto markets = own(factory->createGetMarketReader(market.get()));
    ASSERT_EQ(markets->size(), 2);
    EXPECT_STREQ(markets->getField2(0), "c");
    EXPECT_STREQ(markets->getField0(1), "d");

    // The first row has the exact words YES and NO, which are shortened to Y and N. The second has
    // yes and NOPE, which must pass unchanged, so neither case-blind nor prefix matching would do.
    const char *accountRows = "0;1;2;3;4;5;6;7;8;9;YES;NO\n0;1;2;3;4;5;6;7;8;9;yes;NOPE\n";
    const Ref<Response> account = answer(CommandResponse, accountRows);
    const auto accounts = own(factory->createGetAccountPropertiesReader(account.get()));
    EXPECT_STREQ(accounts->getField10(0), "Y");
    EXPECT_STREQ(accounts->getField11(0), "N");
    EXPECT_STREQ(accounts->getField10(1), "yes");
    EXPECT_STREQ(accounts->getField11(1), "NOPE");
    EXPECT_EQ(accounts->getField1(0), 1);
    // The row stops at position 11, so field 20 is missing and reads as an empty text, not null.
    // The std::string on the right makes this a comparison of characters rather than addresses.
    EXPECT_EQ(accounts->getField20(0), std::string(""));

    std::string userRow;
    // Each field holds its own position as text, so a getter that is off by one gives a visibly
    // wrong value.
    for (int column = 0; column < 41; ++column)
        userRow += (column ? ";" : "") + std::to_string(column);
    const Ref<Response> user = answer(CommandResponse, userRow.c_str());
    const auto users = own(factory->createGetUserPropertiesReader(user.get()));
    EXPECT_DOUBLE_EQ(users->getField11(0), 11.0);
    EXPECT_STREQ(users->getField40(0), "40");

    // One response serves two readers: the same line gives 3.5 as a fraction at position 2 and 2
    // as a whole number at position 1.
    const Ref<Response> offer = answer(CommandResponse, "1;2;3.5");
    EXPECT_DOUBLE_EQ(own(factory->createGetOfferPropertiesReader(offer.get()))->getField2(0), 3.5);
    EXPECT_EQ(own(factory->createGetTradingPropertiesReader(offer.get()))->getField1(0), 2);
}

// A property's name ends at the first semicolon and its value is the rest of the line without the
// closing semicolon. So A;x;y; gives x;y, with the inner semicolon kept.
TEST_F(ResponseReadersTest, SystemPropertiesReadFromAnAnswer)
{
    const Ref<Response> response = answer(GetSystemProperties, "H\nBASE_CRNCY;USD;\nA;x;y;\n");
    const auto properties = own(factory->createSystemPropertiesReader(response.get()));
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->size(), 2);
    EXPECT_STREQ(properties->findProperty("BASE_CRNCY"), "USD");
    EXPECT_STREQ(properties->findProperty("A"), "x;y");
}

TEST_F(ResponseReadersTest, AForeignResponseGetsNullEverywhere)
{
    // Claims the type GetOffers but is not built on the library's own Response, so a factory
    // method that went by the type alone would treat it as a class it is not.
    class ForeignResponse final : public TThreadSafeAddRefImpl<IZTGResponse>
    {
    public:
        ZTGResponseType getType() override { return GetOffers; }
        const char *getRequestID() override { return "R1"; }
    };
    const Ref<ForeignResponse> foreign = makeRef<ForeignResponse>();
    // The casts give both entries one pointer type, as the list needs, and let the null response
    // run through the same checks as the foreign one.
    for (IZTGResponse *response : {static_cast<IZTGResponse *>(foreign.get()), static_cast<IZTGResponse *>(nullptr)}) {
        EXPECT_EQ(factory->createTablesUpdatesReader(response), nullptr);
        EXPECT_EQ(factory->createTablesUpdatesReaderEx(response), nullptr);
        EXPECT_EQ(factory->createMarketDataSnapshotReader(response), nullptr);
        EXPECT_EQ(factory->createMarketDataReader(response), nullptr);
        EXPECT_EQ(factory->createLevel2MarketDataReader(response), nullptr);
        EXPECT_EQ(factory->createOffersTableReader(response), nullptr);
        EXPECT_EQ(factory->createAccountsTableReader(response), nullptr);
        EXPECT_EQ(factory->createOrdersTableReader(response), nullptr);
        EXPECT_EQ(factory->createTradesTableReader(response), nullptr);
        EXPECT_EQ(factory->createClosedTradesTableReader(response), nullptr);
        EXPECT_EQ(factory->createMessagesTableReader(response), nullptr);
        EXPECT_EQ(factory->createOrderResponseReader(response), nullptr);
        EXPECT_EQ(factory->createLastOrderUpdateReader(response), nullptr);
        EXPECT_EQ(factory->createSystemPropertiesReader(response), nullptr);
        EXPECT_FALSE(factory->processAccountsPropertiesResponse(response));
        EXPECT_EQ(factory->createGetInterestReader(response), nullptr);
        EXPECT_EQ(factory->createGetMarketReader(response), nullptr);
        EXPECT_EQ(factory->createGetOfferPropertiesReader(response), nullptr);
        EXPECT_EQ(factory->createGetAccountPropertiesReader(response), nullptr);
        EXPECT_EQ(factory->createGetUserPropertiesReader(response), nullptr);
        EXPECT_EQ(factory->createGetTradingPropertiesReader(response), nullptr);
        double serverTime = 0;
        EXPECT_FALSE(factory->getServerTime(response, &serverTime));
    }
}

} // namespace
} // namespace ztg
