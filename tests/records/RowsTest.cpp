// The rows of the seven tables: generic cell access through the list of the row's kind,
// the changed bits of the table-row positions, the setters' mask rule, clones.
#include "records/rows/OfferRow.h"
#include "records/rows/AccountRow.h"
#include "records/rows/CloneRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/SummariesRow.h"
#include "records/rows/TradeRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace ztg {
namespace {

// Builds a row that owns its record; without one it gets a fresh default record. The readerRow
// flag picks the column list: true for the shorter list of rows that readers give, false for the
// longer list of table rows.
template <class Row>
Ref<Row> makeRow(bool readerRow, std::unique_ptr<typename Row::RecordType> record = nullptr)
{
    if (!record)
        record = std::make_unique<typename Row::RecordType>();
    return makeRef<Row>(std::move(record), readerRow);
}

// Gives -1 when the row has no column list at all, which differs from an empty list. Reader rows
// of the summary table are such a case.
int columnCount(IZTGRow &row)
{
    const Ref<IZTGTableColumnCollection> columns = Ref<IZTGTableColumnCollection>::adopt(row.getColumns());
    return columns ? columns->size() : -1;
}

Ref<AccountRow> accountWithMarginCallFlag(bool readerRow)
{
    auto record = std::make_unique<AccountData>();
    record->MarginCallFlag = "Y";
    record->UsedMargin = 125.5;
    // Changed bits are numbered by table-row position, whatever the kind of row: the margin call
    // flag is column 8 there, though column 6 in a reader row.
    record->changedColumns.set(8, true);
    return makeRow<AccountRow>(readerRow, std::move(record));
}

// A reader row has to translate its column index before it looks at the changed bits: column 6 is
// looked up as bit 8. Using the index directly would report column 8 as changed and column 6 as
// unchanged, the reverse of what is checked here.
TEST(RowsTest, AReaderAccountRowReadsTheBaseRowListAndTheTableRowPositionsBit)
{
    const Ref<AccountRow> row = accountWithMarginCallFlag(true);
    EXPECT_EQ(columnCount(*row), 17);
    EXPECT_STREQ(static_cast<const char *>(row->getCell(6)), "Y");
    // Compares addresses, so the cell and the getter give the same stored text.
    EXPECT_EQ(row->getCell(6), row->getMarginCallFlag());
    EXPECT_TRUE(row->isCellChanged(6));  // bit 8
    EXPECT_FALSE(row->isCellChanged(8)); // ManagerAccountID's bit 14
}

// The same record as in the reader test, read through the longer list. Column 6 is now the used
// margin of 125.5 and the flag has moved to 8, where index and bit agree.
TEST(RowsTest, ATableAccountRowReadsTheTableRowList)
{
    const Ref<AccountRow> row = accountWithMarginCallFlag(false);
    EXPECT_EQ(columnCount(*row), 25);
    EXPECT_EQ(*static_cast<const double *>(row->getCell(6)), 125.5);
    EXPECT_FALSE(row->isCellChanged(6));
    EXPECT_STREQ(static_cast<const char *>(row->getCell(8)), "Y");
    EXPECT_TRUE(row->isCellChanged(8));
}

// In a table row the used margin takes column 16 and moves the value date to 17, while a reader
// row has the value date at 16. One changed bit, 17, must therefore answer for reader column 16.
TEST(RowsTest, CalculatedColumnsShiftLaterTradeColumnsInTableRows)
{
    auto record = std::make_unique<TradeData>();
    record->ValueDate = "20261228";
    record->UsedMargin = 7;
    record->changedColumns.set(17, true);
    // This row gets a copy because the next line moves the original record into the table row; the
    // two lines cannot change places.
    const Ref<TradeRow> reader = makeRow<TradeRow>(true, std::make_unique<TradeData>(*record));
    const Ref<TradeRow> table = makeRow<TradeRow>(false, std::move(record));
    EXPECT_STREQ(static_cast<const char *>(reader->getCell(16)), "20261228");
    EXPECT_TRUE(reader->isCellChanged(16));
    EXPECT_EQ(*static_cast<const double *>(table->getCell(16)), 7.0);
    EXPECT_STREQ(static_cast<const char *>(table->getCell(17)), "20261228");
    EXPECT_EQ(reader->getPL(), 0.0);
    EXPECT_STREQ(reader->getStopOrderID(), "");
}

TEST(RowsTest, EveryKindOfRowHasItsListSizeAndTableType)
{
    struct Case
    {
        Ref<IZTGRow> reader;
        Ref<IZTGRow> table;
        ZTGTableType type;
        int readerColumns;
        int tableColumns;
    };
    const Case cases[] = {
        {makeRow<OfferRow>(true), makeRow<OfferRow>(false), Offers, 27, 34},
        {makeRow<AccountRow>(true), makeRow<AccountRow>(false), Accounts, 17, 25},
        {makeRow<OrderRow>(true), makeRow<OrderRow>(false), Orders, 38, 46},
        {makeRow<TradeRow>(true), makeRow<TradeRow>(false), Trades, 19, 31},
        {makeRow<ClosedTradeRow>(true), makeRow<ClosedTradeRow>(false), ClosedTrades, 28, 31},
        {makeRow<MessageRow>(true), makeRow<MessageRow>(false), Messages, 8, 8},
        {makeRow<SummariesRow>(true), makeRow<SummariesRow>(false), Summary, -1, 23},
    };
    // Beyond the counts, every column of a table row made from a default record must give a cell
    // that is not null and must not be marked as changed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.reader->getTableType(), c.type);
        EXPECT_EQ(columnCount(*c.reader), c.readerColumns);
        EXPECT_EQ(columnCount(*c.table), c.tableColumns);
        for (int column = 0; column < c.tableColumns; ++column) {
            EXPECT_TRUE(c.table->getCell(column)) << column;
            EXPECT_FALSE(c.table->isCellChanged(column)) << column;
        }
    }
}

// Index 27 is the telling case for offers: it is one past the end of a reader row's 27 columns but
// a real column of a table row, whose list ends at 33. An index out of range gives a null cell and
// counts as unchanged.
TEST(RowsTest, AColumnIndexOutsideTheListGivesNullAndUnchanged)
{
    const Ref<OfferRow> reader = makeRow<OfferRow>(true);
    const Ref<OfferRow> table = makeRow<OfferRow>(false);
    const Ref<SummariesRow> summaryReader = makeRow<SummariesRow>(true);
    for (int column : {-1, 27, 1000})
        EXPECT_FALSE(reader->getCell(column)) << column;
    EXPECT_TRUE(table->getCell(27));
    EXPECT_FALSE(table->getCell(34));
    EXPECT_FALSE(table->isCellChanged(34));
    EXPECT_FALSE(table->isCellChanged(-1));
    EXPECT_FALSE(summaryReader->getCell(0));
    EXPECT_FALSE(summaryReader->isCellChanged(0));
    EXPECT_FALSE(summaryReader->getColumns());
}

TEST(RowsTest, OffersAndOrdersKeepTheirLaterColumnsInTheSecondMaskWord)
{
    const Ref<OfferRow> offer = makeRow<OfferRow>(false);
    // Bit 1 of the second word stands for column 32 + 1 = 33. Columns 32 and 1 are checked as
    // well, to catch a shift by one or a lookup in the wrong word.
    offer->data().changedColumns.words[1] = 0b10;
    EXPECT_TRUE(offer->isCellChanged(33));
    EXPECT_FALSE(offer->isCellChanged(32));
    EXPECT_FALSE(offer->isCellChanged(1));

    const Ref<OrderRow> order = makeRow<OrderRow>(false);
    order->data().changedColumns.set(45, true);
    // Column 45 lies in the second word at bit 45 - 32 = 13.
    EXPECT_EQ(order->data().changedColumns.words[1], 1u << 13);
    EXPECT_TRUE(order->isCellChanged(45));
}

TEST(RowsTest, AccountSettersFollowTheMaskRule)
{
    const Ref<AccountRow> row = makeRow<AccountRow>(false);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    row->setEquity(100.0);
    EXPECT_TRUE(row->isCellChanged(19));
    row->setEquity(100.0);
    EXPECT_FALSE(row->isCellChanged(19));
    row->setEquity(100.5);
    EXPECT_TRUE(row->isCellChanged(19));
    EXPECT_EQ(row->getEquity(), 100.5);
    row->setEquity(nan);
    EXPECT_TRUE(row->isCellChanged(19));
    row->setEquity(nan);
    EXPECT_TRUE(row->isCellChanged(19)); // a NaN is never equal
    EXPECT_TRUE(std::isnan(row->getEquity()));

    // Runs the same two steps for the other setters: the first 3.0 differs from the default and
    // sets the bit, the second equals the stored value and clears it.
    const struct
    {
        void (AccountRow::*set)(double);
        int bit;
    } setters[] = {{&AccountRow::setUsedMargin3, 7}, {&AccountRow::setDayPL, 20}, {&AccountRow::setUsableMargin, 21},
                   {&AccountRow::setGrossPL, 22}};
    for (const auto &setter : setters) {
        ((*row).*setter.set)(3.0);
        EXPECT_TRUE(row->isCellChanged(setter.bit)) << setter.bit;
        ((*row).*setter.set)(3.0);
        EXPECT_FALSE(row->isCellChanged(setter.bit)) << setter.bit;
    }
    EXPECT_EQ(row->getUsedMargin3(), 3.0);
}

// The source's name is changed after the copy is made, so a copy that shared the record would show
// the new name. The reader flag comes along, which keeps column 6 tied to bit 8, but the copy has
// no events processor.
TEST(RowsTest, AnAccountCopyIsADeepCopyWithTheSourcesFlag)
{
    const Ref<AccountRow> source = accountWithMarginCallFlag(true);
    source->data().AccountName = "a long account name";
    const Ref<AccountRow> copy = makeRef<AccountRow>(*source);
    source->data().AccountName = "changed";
    EXPECT_STREQ(copy->getAccountName(), "a long account name");
    EXPECT_TRUE(copy->isReaderRow());
    EXPECT_TRUE(copy->isCellChanged(6));
    EXPECT_FALSE(copy->eventsProcessor());
}

Ref<IZTGRow> cloneOf(IZTGRow *source, ZTGTableType type)
{
    // Starts as an address that is neither null nor real, so a null result proves that cloneRow
    // wrote it. Were it null from the start, a call that did nothing would look like a proper
    // refusal.
    IZTGRow *clone = reinterpret_cast<IZTGRow *>(1);
    cloneRow(&clone, source, type);
    return Ref<IZTGRow>::adopt(clone);
}

// Starts from a reader row with all its validity flags cleared and expects a table row in which
// every column is valid again. The data and the changed bits are carried over, the validity flags
// and the kind of row are not.
TEST(RowsTest, AnOfferCloneIsAValidTableRowThatOutlivesItsSource)
{
    auto record = std::make_unique<OfferData>();
    record->Instrument = "EUR/USD with a long name";
    record->OfferID = "1";
    record->Bid = 1.1;
    record->changedColumns.set(3, true);
    Ref<OfferRow> source = makeRow<OfferRow>(true, std::move(record));
    for (int flag = 0; flag < OfferRow::kValidityFlags; ++flag)
        source->setValidityFlag(flag, false);
    EXPECT_FALSE(source->isInstrumentValid());
    EXPECT_FALSE(source->isFractionalPipSizeValid());
    // The list is asked directly because the source is a reader row, whose own list would stop
    // before column 27.
    TableColumnCollection &columns = *ColumnCollectionRegistry::instance().getTableRowColumns(Offers);
    for (int column = 0; column < 34; ++column) // PipCost (27) has no validity flag
        EXPECT_EQ(columns.columnAt(column)->isValid(source.get()), column == 27) << column;

    const Ref<IZTGRow> clone = cloneOf(source.get(), Offers);
    // Drops the test's reference to the source before the clone is read, so texts borrowed from
    // the source would no longer be there.
    source.reset();
    ASSERT_TRUE(clone);
    auto &offer = static_cast<OfferRow &>(*clone);
    EXPECT_FALSE(offer.isReaderRow());
    EXPECT_EQ(columnCount(offer), 34);
    for (int column = 0; column < 34; ++column)
        EXPECT_TRUE(columns.columnAt(column)->isValid(&offer)) << column;
    EXPECT_STREQ(offer.getInstrument(), "EUR/USD with a long name");
    EXPECT_STREQ(static_cast<const char *>(offer.getCell(0)), "1");
    EXPECT_EQ(offer.getBid(), 1.1);
    EXPECT_TRUE(offer.isCellChanged(3));
}

// Compares record fields through data() as well as through columns, since a clone that copied cell
// by cell could lose the former. The order source is a reader row with 38 columns, yet bit 40, a
// position its own list lacks, must reach the clone, which has 46.
TEST(RowsTest, ClonesKeepHiddenFieldsCountersAndChangedBits)
{
    auto order = std::make_unique<OrderData>();
    order->AuxText = "aux text of the order";
    order->EntryOrderFlag = true;
    order->StopLimitOrderFlag = true;
    order->changedColumns.set(40, true);
    const Ref<OrderRow> orderSource = makeRow<OrderRow>(true, std::move(order));
    const Ref<IZTGRow> orderClone = cloneOf(orderSource.get(), Orders);
    ASSERT_TRUE(orderClone);
    const OrderData &copied = static_cast<OrderRow &>(*orderClone).data();
    EXPECT_EQ(copied.AuxText, "aux text of the order");
    EXPECT_TRUE(copied.EntryOrderFlag && copied.StopLimitOrderFlag);
    EXPECT_TRUE(orderClone->isCellChanged(40));
    EXPECT_EQ(columnCount(*orderClone), 46);

    auto summary = std::make_unique<SummaryData>();
    summary->BuyTradeCount = 2;
    summary->SellTradeCount = 1;
    const Ref<SummariesRow> summarySource = makeRow<SummariesRow>(false, std::move(summary));
    const Ref<IZTGRow> summaryClone = cloneOf(summarySource.get(), Summary);
    ASSERT_TRUE(summaryClone);
    EXPECT_EQ(static_cast<SummariesRow &>(*summaryClone).data().BuyTradeCount, 2);
    EXPECT_EQ(static_cast<SummariesRow &>(*summaryClone).data().SellTradeCount, 1);
}

// The type passed in has to match the source's own: a trade row is refused as Offers and as the
// value 9, and cloned as Trades. A null source gives null even with a valid type.
TEST(RowsTest, CloneOfAMismatchedOrMissingSourceGivesNull)
{
    const Ref<TradeRow> trade = makeRow<TradeRow>(false);
    EXPECT_FALSE(cloneOf(trade.get(), Offers));
    EXPECT_FALSE(cloneOf(nullptr, Trades));
    EXPECT_FALSE(cloneOf(trade.get(), static_cast<ZTGTableType>(9)));
    EXPECT_TRUE(cloneOf(trade.get(), Trades));
    cloneRow(nullptr, trade.get(), Trades); // no place for the result: nothing happens
}

TEST(RowsTest, TextGettersOfEmptyFieldsGiveEmptyTexts)
{
    const Ref<MessageRow> message = makeRow<MessageRow>(true);
    for (const char *text : {message->getMsgID(), message->getFrom(), message->getText(), message->getSubject()}) {
        // Stops here on a null pointer, because the comparison that follows is about an empty text
        // and the two must not be confused.
        ASSERT_TRUE(text);
        EXPECT_STREQ(text, "");
    }
    EXPECT_FALSE(message->getHTMLFragmentFlag());
    // Column 5 is the message text, and even when it is empty the cell and the getter give the
    // same address.
    EXPECT_EQ(message->getCell(5), message->getText());
}

} // namespace
} // namespace ztg
