// The twelve column lists against a copy written out column by column: id, type code,
// key flag and position in both lists, and what the lists answer.
#include "records/ColumnCollectionRegistry.h"
#include "records/columns/ColumnTypeName.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace ztg {
namespace {

// Describes a column once for both lists. Its index in the array is its position in the table-row
// list, and `basePosition` is its position in the base-row list. The two drift apart as soon as a
// table-only column stands between server columns.
struct ExpectedColumn
{
    const char *id;
    int type;         // ZTGTableColumnType
    int basePosition; // -1: table-row list only
};

// 34 columns: the 27 base columns keep the same index in both lists, since the seven table-only
// ones all follow at the end.
const ExpectedColumn kOffers[] = {
    {"OfferID", 2, 0},
    {"Instrument", 2, 1},
    {"QuoteID", 2, 2},
    {"Bid", 1, 3},
    {"Ask", 1, 4},
    {"Low", 1, 5},
    {"High", 1, 6},
    {"Volume", 0, 7},
    {"Time", 3, 8},
    {"BidTradable", 2, 9},
    {"AskTradable", 2, 10},
    {"SellInterest", 1, 11},
    {"BuyInterest", 1, 12},
    {"ContractCurrency", 2, 13},
    {"Digits", 0, 14},
    {"PointSize", 1, 15},
    {"SubscriptionStatus", 2, 16},
    {"InstrumentType", 0, 17},
    {"ContractMultiplier", 1, 18},
    {"TradingStatus", 2, 19},
    {"ValueDate", 2, 20},
    {"BidID", 2, 21},
    {"AskID", 2, 22},
    {"BidExpireDate", 3, 23},
    {"AskExpireDate", 3, 24},
    {"DividendSell", 1, 25},
    {"DividendBuy", 1, 26},
    {"PipCost", 1, -1},
    {"BidChangeDirection", 0, -1},
    {"AskChangeDirection", 0, -1},
    {"HiChangeDirection", 0, -1},
    {"LowChangeDirection", 0, -1},
    {"DefaultSortOrder", 0, -1},
    {"FractionalPipSize", 0, -1},
};
// Two table-only columns stand in the middle, so the positions differ after them: MarginCallFlag
// has index 8 in the table-row list but 6 in the base-row list. A column index is therefore valid
// only for the list it came from.
const ExpectedColumn kAccounts[] = {
    {"AccountID", 2, 0},
    {"AccountName", 2, 1},
    {"AccountKind", 2, 2},
    {"Balance", 1, 3},
    {"NonTradeEquity", 1, 4},
    {"M2MEquity", 1, 5},
    {"UsedMargin", 1, -1},
    {"UsedMargin3", 1, -1},
    {"MarginCallFlag", 2, 6},
    {"LastMarginCallDate", 3, 7},
    {"MaintenanceType", 2, 8},
    {"AmountLimit", 0, 9},
    {"BaseUnitSize", 0, 10},
    {"MaintenanceFlag", 4, 11},
    {"ManagerAccountID", 2, 12},
    {"LeverageProfileID", 2, 13},
    {"HedgeMarginPCT", 1, 14},
    {"ATPID", 2, 15},
    {"ARPID", 2, 16},
    {"Equity", 1, -1},
    {"DayPL", 1, -1},
    {"UsableMargin", 1, -1},
    {"GrossPL", 1, -1},
    {"UsableMarginInPercentage", 0, -1},
    {"UsableMaintMarginInPercentage", 0, -1},
};
// 46 columns, with the 38 base columns first and the eight table-only ones, which describe the
// attached stop and limit, at the end.
const ExpectedColumn kOrders[] = {
    {"OrderID", 2, 0},
    {"RequestID", 2, 1},
    {"Rate", 1, 2},
    {"ExecutionRate", 1, 3},
    {"RateMin", 1, 4},
    {"RateMax", 1, 5},
    {"TradeID", 2, 6},
    {"AccountID", 2, 7},
    {"AccountName", 2, 8},
    {"OfferID", 2, 9},
    {"NetQuantity", 4, 10},
    {"BuySell", 2, 11},
    {"Stage", 2, 12},
    {"Type", 2, 13},
    {"Status", 2, 14},
    {"StatusTime", 3, 15},
    {"Amount", 0, 16},
    {"Lifetime", 1, 17},
    {"AtMarket", 1, 18},
    {"TrailStep", 0, 19},
    {"TrailRate", 1, 20},
    {"TimeInForce", 2, 21},
    {"AccountKind", 2, 22},
    {"RequestTXT", 2, 23},
    {"ContingentOrderID", 2, 24},
    {"ContingencyType", 0, 25},
    {"PrimaryID", 2, 26},
    {"OriginAmount", 0, 27},
    {"FilledAmount", 0, 28},
    {"WorkingIndicator", 4, 29},
    {"PegType", 2, 30},
    {"PegOffset", 1, 31},
    {"PegOffsetMin", 1, 32},
    {"PegOffsetMax", 1, 33},
    {"ExpireDate", 3, 34},
    {"ValueDate", 2, 35},
    {"Parties", 2, 36},
    {"Side", 0, 37},
    {"Stop", 1, -1},
    {"Limit", 1, -1},
    {"StopOrderID", 2, -1},
    {"LimitOrderID", 2, -1},
    {"TypeStop", 0, -1},
    {"TypeLimit", 0, -1},
    {"StopTrailStep", 0, -1},
    {"StopTrailRate", 1, -1},
};
// UsedMargin is table-only and sits at index 16, which moves ValueDate, Parties and Dividends to
// 17, 18 and 19 here against 16, 17 and 18 in the base-row list. A type belongs to the column of
// one table: TrailStep has code 1 here and 0 in the orders.
const ExpectedColumn kTrades[] = {
    {"TradeID", 2, 0},
    {"AccountID", 2, 1},
    {"AccountName", 2, 2},
    {"AccountKind", 2, 3},
    {"OfferID", 2, 4},
    {"Amount", 0, 5},
    {"BuySell", 2, 6},
    {"OpenRate", 1, 7},
    {"OpenTime", 3, 8},
    {"OpenQuoteID", 2, 9},
    {"OpenOrderID", 2, 10},
    {"OpenOrderReqID", 2, 11},
    {"OpenOrderRequestTXT", 2, 12},
    {"Commission", 1, 13},
    {"RolloverInterest", 1, 14},
    {"TradeIDOrigin", 2, 15},
    {"UsedMargin", 1, -1},
    {"ValueDate", 2, 16},
    {"Parties", 2, 17},
    {"Dividends", 1, 18},
    {"PL", 1, -1},
    {"GrossPL", 1, -1},
    {"Close", 1, -1},
    {"Stop", 1, -1},
    {"Limit", 1, -1},
    {"StopOrderID", 2, -1},
    {"LimitOrderID", 2, -1},
    {"Instrument", 2, -1},
    {"TrailRate", 1, -1},
    {"TrailStep", 1, -1},
    {"CloseCommission", 1, -1},
};
// GrossPL is a base column here, at position 7, while the open trades have it only in their
// table-row list.
const ExpectedColumn kClosedTrades[] = {
    {"TradeID", 2, 0},
    {"AccountID", 2, 1},
    {"AccountName", 2, 2},
    {"AccountKind", 2, 3},
    {"OfferID", 2, 4},
    {"Amount", 0, 5},
    {"BuySell", 2, 6},
    {"GrossPL", 1, 7},
    {"Commission", 1, 8},
    {"RolloverInterest", 1, 9},
    {"OpenRate", 1, 10},
    {"OpenQuoteID", 2, 11},
    {"OpenTime", 3, 12},
    {"OpenOrderID", 2, 13},
    {"OpenOrderReqID", 2, 14},
    {"OpenOrderRequestTXT", 2, 15},
    {"OpenOrderParties", 2, 16},
    {"CloseRate", 1, 17},
    {"CloseQuoteID", 2, 18},
    {"CloseTime", 3, 19},
    {"CloseOrderID", 2, 20},
    {"CloseOrderReqID", 2, 21},
    {"CloseOrderRequestTXT", 2, 22},
    {"CloseOrderParties", 2, 23},
    {"TradeIDOrigin", 2, 24},
    {"TradeIDRemain", 2, 25},
    {"ValueDate", 2, 26},
    {"Dividends", 1, 27},
    {"PL", 1, -1},
    {"Instrument", 2, -1},
    {"NetPL", 1, -1},
};
// No table-only columns, so both lists have the same eight columns in the same positions.
const ExpectedColumn kMessages[] = {
    {"MsgID", 2, 0},
    {"Time", 3, 1},
    {"From", 2, 2},
    {"Type", 2, 3},
    {"Feature", 2, 4},
    {"Text", 2, 5},
    {"Subject", 2, 6},
    {"HTMLFragmentFlag", 4, 7},
};
// Every column is table-only, so this table has no base-row list, and its first column is not a
// key although it is an OfferID.
const ExpectedColumn kSummary[] = {
    {"OfferID", 2, -1},
    {"DefaultSortOrder", 0, -1},
    {"Instrument", 2, -1},
    {"SellNetPL", 1, -1},
    {"SellNetPLPip", 1, -1},
    {"SellAmount", 1, -1},
    {"SellAvgOpen", 1, -1},
    {"BuyClose", 1, -1},
    {"SellClose", 1, -1},
    {"BuyAvgOpen", 1, -1},
    {"BuyAmount", 1, -1},
    {"BuyNetPL", 1, -1},
    {"BuyNetPLPip", 1, -1},
    {"Amount", 1, -1},
    {"GrossPL", 1, -1},
    {"NetPL", 1, -1},
    {"RolloverInterestSum", 1, -1},
    {"UsedMargin", 1, -1},
    {"UsedMarginBuy", 1, -1},
    {"UsedMarginSell", 1, -1},
    {"Commission", 1, -1},
    {"CloseCommission", 1, -1},
    {"Dividends", 1, -1},
};
// Ties a table type to its expected columns. The span only refers to the static array and takes
// its length from it, so a column added above changes the expected table-row size by itself.
struct ExpectedTable
{
    ZTGTableType type;
    std::span<const ExpectedColumn> columns;
    // Written out separately from the columns, so it has to be raised by hand with each new base
    // column: it is the highest `basePosition` plus one.
    int baseRowSize; // -1: no base-row list
};

const ExpectedTable kExpectedTables[] = {
    {Offers, kOffers, 27},   {Accounts, kAccounts, 17},         {Orders, kOrders, 38},    {Trades, kTrades, 19},
    {ClosedTrades, kClosedTrades, 28}, {Messages, kMessages, 8}, {Summary, kSummary, -1},
};

// `get` hands out a reference for the caller, and adopting it here keeps the tests from leaking
// one per lookup. An index out of range gives an empty Ref.
Ref<IZTGTableColumn> columnAt(IZTGTableColumnCollection &list, int index)
{
    return Ref<IZTGTableColumn>::adopt(list.get(index));
}

// Checks one column at one position. The failed ASSERT leaves only this function, so the caller's
// loop goes on to the next column, and the trace names the column and index in each failure.
void expectColumn(IZTGTableColumnCollection &list, int index, const ExpectedColumn &expected, bool key)
{
    SCOPED_TRACE(std::string(expected.id) + " at " + std::to_string(index));
    const Ref<IZTGTableColumn> column = columnAt(list, index);
    ASSERT_TRUE(column);
    EXPECT_STREQ(column->getID(), expected.id);
    EXPECT_EQ(column->getType(), expected.type);
    EXPECT_EQ(column->isKey(), key);
}

TEST(ColumnListsTest, TableRowListsHoldEveryColumnInOrderWithTypeAndKeyFlag)
{
    ColumnCollectionRegistry &registry = ColumnCollectionRegistry::instance();
    for (const ExpectedTable &table : kExpectedTables) {
        SCOPED_TRACE(table.type);
        TableColumnCollection *list = registry.getTableRowColumns(table.type);
        ASSERT_TRUE(list);
        // The size is checked first, so surplus columns at the end of the list are noticed and the
        // loop stays within it.
        ASSERT_EQ(list->size(), static_cast<int>(table.columns.size()));
        // Only the first column is a key, and in Summary not even that one.
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            expectColumn(*list, static_cast<int>(i), table.columns[i], i == 0 && table.type != Summary);
    }
}

// Walks the expected columns in table order but looks each up at its base position. For
// MarginCallFlag of the accounts that is index 6, though it is the ninth entry of the array.
// Together with the size check this covers the whole list, as long as the base positions run from
// 0 without gaps.
TEST(ColumnListsTest, BaseRowListsHoldTheServerColumnsInTheirBasePositions)
{
    ColumnCollectionRegistry &registry = ColumnCollectionRegistry::instance();
    for (const ExpectedTable &table : kExpectedTables) {
        SCOPED_TRACE(table.type);
        TableColumnCollection *list = registry.getBaseRowColumns(table.type);
        if (table.baseRowSize < 0) {
            // A table without server columns has to answer null, not an empty list.
            EXPECT_FALSE(list);
            continue;
        }
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), table.baseRowSize);
        for (const ExpectedColumn &column : table.columns) {
            if (column.basePosition >= 0)
                expectColumn(*list, column.basePosition, column, column.basePosition == 0);
        }
    }
}

TEST(ColumnListsTest, KeyColumnIsColumnZeroExceptInSummary)
{
    ColumnCollectionRegistry &registry = ColumnCollectionRegistry::instance();
    // Counts through the enum, so it relies on Offers being the first and Summary the last of
    // consecutive values.
    for (int type = Offers; type <= Summary; ++type) {
        TableColumnCollection *list = registry.getTableRowColumns(static_cast<ZTGTableType>(type));
        const Ref<IZTGTableColumn> key = Ref<IZTGTableColumn>::adopt(list->getKeyColumn());
        // Callers that ask for the key column must be ready for null in this one table.
        if (type == Summary) {
            EXPECT_FALSE(key);
        } else {
            EXPECT_EQ(key, columnAt(*list, 0)) << type;
        }
    }
}

// The lists are compared by address and then by column id: equal content must not lead to one
// shared list for both roles.
TEST(ColumnListsTest, MessagesHaveTwoDistinctListsWithTheSameColumns)
{
    ColumnCollectionRegistry &registry = ColumnCollectionRegistry::instance();
    TableColumnCollection *base = registry.getBaseRowColumns(Messages);
    TableColumnCollection *table = registry.getTableRowColumns(Messages);
    ASSERT_TRUE(base && table);
    EXPECT_NE(base, table);
    ASSERT_EQ(base->size(), table->size());
    // The temporary references live until the end of the full expression, which keeps both id
    // strings valid during the comparison.
    for (int i = 0; i < base->size(); ++i)
        EXPECT_STREQ(columnAt(*base, i)->getID(), columnAt(*table, i)->getID());
}

// Besides the exact name, the lookups try another letter case, a mere prefix, an unknown name and
// null, and each of them has to give null.
TEST(ColumnListsTest, FindIsExactAndOutOfRangeGivesNull)
{
    TableColumnCollection &offers = *ColumnCollectionRegistry::instance().getTableRowColumns(Offers);
    const Ref<IZTGTableColumn> offerId = Ref<IZTGTableColumn>::adopt(offers.find("OfferID"));
    ASSERT_TRUE(offerId);
    EXPECT_EQ(offerId, columnAt(offers, 0));
    EXPECT_TRUE(offerId->isKey());
    EXPECT_FALSE(offers.find("offerid"));
    EXPECT_FALSE(offers.find("OfferI"));
    EXPECT_FALSE(offers.find("NoSuchColumn"));
    EXPECT_FALSE(offers.find(nullptr));
    EXPECT_FALSE(offers.get(-1));
    // With 34 columns the valid indexes are 0 to 33, so this is the first one past the end and
    // changes when a column is added to the offers.
    EXPECT_FALSE(offers.get(34));
    // A type value that has no list gives null as well.
    EXPECT_FALSE(ColumnCollectionRegistry::instance().getTableRowColumns(static_cast<ZTGTableType>(7)));
}

// Follows the count through a lookup. If only the list and this caller hold the column, the count
// is 2 after `get` and 3 after `addRef`; the first release gives 2, the second gives back the
// reference from `get` and leaves 1.
TEST(ColumnListsTest, HandedOutColumnsCarryAReferenceForTheCaller)
{
    TableColumnCollection &accounts = *ColumnCollectionRegistry::instance().getTableRowColumns(Accounts);
    IZTGTableColumn *column = accounts.get(3);
    const int held = column->addRef();
    EXPECT_EQ(column->release(), held - 1);
    // A lower bound and not an exact count, because others may hold the column too.
    EXPECT_GE(column->release(), 1); // the list's own reference remains
}

// Names are matched by exact letter case and everything else falls back to Integer, null and the
// empty string included. So "DATE" is a date but "date" is an integer, and an Integer result does
// not prove that the name was known.
TEST(ColumnTypeNameTest, OnlyTheFiveExactNamesHaveTheirType)
{
    const std::pair<const char *, ZTGTableColumnType> cases[] = {
        {"int", Integer},     {"double", Double}, {"string", String}, {"DATE", Date},
        {"bool", Boolean},    {"ZTGInstrumentType", Integer},         {"", Integer},
        {"Int", Integer},     {"date", Integer},  {nullptr, Integer},
    };
    // The message replaces a null name with a word, since a null character pointer must not be
    // streamed.
    for (const auto &[name, type] : cases)
        EXPECT_EQ(columnTypeFromName(name), type) << (name ? name : "null");
}

} // namespace
} // namespace ztg
