/*
 * Compares table rows with their previous versions and checks which bits end up in the mask of
 * changed columns. The tests climb from one cell (cellsDiffer) to a row walked by its column list
 * (compareRowColumns) and then to the offer record compared field by field (compareOffers). The
 * last two must agree, so one edit at a time goes through both and all 64 bits are checked. A
 * compare writes the mask of the newer row, its first argument, and returns whether a column
 * changed; bit n stands for column n of the column list.
 */
#include "records/rows/OfferRow.h"
#include "tables/processors/OfferComparison.h"
#include "tables/processors/RowComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace ztg {
namespace {

// One call of cellsDiffer and the answer it must give. The cells are untyped pointers, so the type
// has to fit what both point to: characters for String, a double for Double and Date, an int32_t
// for Integer.
struct CellCase
{
    const char *name;
    ZTGTableColumnType type;
    const void *cell;
    const void *previous;
    bool differs;
};

// These are arrays and not pointers to literals: two named arrays have different addresses, while
// equal literals may share one. That makes kText against kSameText a real compare of contents.
const char kText[] = "EUR/USD";
const char kSameText[] = "EUR/USD";
const char kLonger[] = "EUR/USDX";
const char kOtherEnd[] = "EUR/USE";
const char kEmpty[] = "";
const char kOtherEmpty[] = "";
const double kOne = 1.0;
const double kOtherOne = 1.0;
// NaN is unequal even to itself, so a NaN cell counts as changed although both pointers are the
// same. A shortcut that takes equal addresses for equal values would break this case.
const double kNaN = std::nan("");
const double kZero = 0.0;
// Equal to 0.0 as a number but not in its bytes, since the sign bit is set. A bytewise compare of
// doubles would report a change here.
const double kMinusZero = -0.0;
const int32_t kSeven = 7;
const int32_t kEight = 8;

TEST(RowComparison, CellsDifferByTheirValueNotTheirStorage)
{
    // The longer and shorter texts share their first seven bytes, and kOtherEnd has the length of
    // kText but another last byte, so neither a prefix compare nor a length compare is enough. A
    // null text differs from an empty one, yet equals another null.
    const CellCase cases[] = {
        {"the same text at another place", String, kText, kSameText, false},
        {"the very same text", String, kText, kText, false},
        {"a longer text", String, kText, kLonger, true},
        {"a shorter text", String, kLonger, kText, true},
        {"the last byte", String, kText, kOtherEnd, true},
        {"two empty texts", String, kEmpty, kOtherEmpty, false},
        {"empty against a text", String, kEmpty, kText, true},
        {"a text against empty", String, kText, kEmpty, true},
        {"null against empty", String, nullptr, kEmpty, true},
        {"null against null", String, nullptr, nullptr, false},
        {"equal doubles", Double, &kOne, &kOtherOne, false},
        {"NaN against itself", Double, &kNaN, &kNaN, true},
        {"zero and minus zero", Date, &kZero, &kMinusZero, false},
        {"integers", Integer, &kSeven, &kEight, true},
        {"the same integer", Integer, &kSeven, &kSeven, false},
    };
    for (const CellCase &c : cases)
        EXPECT_EQ(cellsDiffer(c.type, c.cell, c.previous), c.differs) << c.name;
}

// The OfferID is fixed, so two of these rows can differ in Instrument and Bid alone; the remaining
// fields keep their defaults.
Ref<OfferRow> offerRow(const char *instrument, double bid, bool readerRow = false)
{
    auto data = std::make_unique<OfferData>();
    data->OfferID = "1";
    data->Instrument = instrument;
    data->Bid = bid;
    return makeRef<OfferRow>(std::move(data), readerRow);
}

TEST(RowComparison, TheMaskHoldsExactlyTheChangedColumns)
{
    // Bits count from zero in column order: Instrument is the second column and Bid the fourth.
    constexpr int kInstrumentBit = 1;
    constexpr int kBidBit = 3;
    const Ref<OfferRow> previous = offerRow("EUR/USD", 1.1);
    const Ref<OfferRow> same = offerRow("EUR/USD", 1.1);
    EXPECT_FALSE(compareRowColumns(*same, previous.get()));
    EXPECT_FALSE(same->data().changedColumns.any());

    const Ref<OfferRow> moved = offerRow("EUR/USDX", 1.2);
    moved->data().changedColumns.set(kBidBit + 1, true); // a stale bit is cleared
    EXPECT_TRUE(compareRowColumns(*moved, previous.get()));
    // Checking the whole mask also catches bit 4, set by hand above for a column that did not
    // change. It ends up clear only if the compare rewrites old bits instead of merely adding new
    // ones.
    for (int bit = 0; bit < 64; ++bit)
        EXPECT_EQ(moved->data().changedColumns.test(bit), bit == kInstrumentBit || bit == kBidBit) << bit;
}

// With nothing to compare against, the answer is "no change" and not "all columns changed", so a
// new row carries an empty mask.
TEST(RowComparison, NoPreviousRowSetsNothing)
{
    const Ref<OfferRow> row = offerRow("EUR/USD", 1.1);
    EXPECT_FALSE(compareRowColumns(*row, nullptr));
    EXPECT_FALSE(row->data().changedColumns.any());
}

// An edit as a plain function pointer, to which the lambdas below convert because they capture
// nothing. It can thus be applied alike to two separate records, one for each compare.
struct FieldChange
{
    // Matched as text against the id of the column, so a name that no column has would leave the
    // set bit unexpected and fail the test.
    const char *column;
    void (*change)(OfferData &);
};

// One change of each offer column, named by the column it shows in.
const FieldChange kFieldChanges[] = {
    {"OfferID", [](OfferData &o) { o.OfferID = "2"; }},
    {"Instrument", [](OfferData &o) { o.Instrument = "EUR/USDX"; }},
    {"QuoteID", [](OfferData &o) { o.QuoteID = "q"; }},
    {"Bid", [](OfferData &o) { o.Bid = std::numeric_limits<double>::quiet_NaN(); }},
    {"Ask", [](OfferData &o) { o.Ask += 1; }},
    {"Low", [](OfferData &o) { o.Low += 1; }},
    {"High", [](OfferData &o) { o.High += 1; }},
    {"Volume", [](OfferData &o) { o.Volume += 1; }},
    {"Time", [](OfferData &o) { o.Time += 1; }},
    {"BidTradable", [](OfferData &o) { o.BidTradable = "N"; }},
    {"AskTradable", [](OfferData &o) { o.AskTradable = "N"; }},
    {"SellInterest", [](OfferData &o) { o.SellInterest += 1; }},
    {"BuyInterest", [](OfferData &o) { o.BuyInterest += 1; }},
    {"ContractCurrency", [](OfferData &o) { o.ContractCurrency = "EUX"; }},
    {"Digits", [](OfferData &o) { o.Digits += 1; }},
    {"PointSize", [](OfferData &o) { o.PointSize += 1; }},
    {"SubscriptionStatus", [](OfferData &o) { o.SubscriptionStatus = "V"; }},
    {"InstrumentType", [](OfferData &o) { o.InstrumentType += 1; }},
    {"ContractMultiplier", [](OfferData &o) { o.ContractMultiplier += 1; }},
    {"TradingStatus", [](OfferData &o) { o.TradingStatus = "C"; }},
    {"ValueDate", [](OfferData &o) { o.ValueDate = "a value date longer than inline"; }},
    {"BidID", [](OfferData &o) { o.BidID = "b"; }},
    {"AskID", [](OfferData &o) { o.AskID = "a"; }},
    {"BidExpireDate", [](OfferData &o) { o.BidExpireDate += 1; }},
    {"AskExpireDate", [](OfferData &o) { o.AskExpireDate += 1; }},
    {"DividendSell", [](OfferData &o) { o.DividendSell += 1; }},
    {"DividendBuy", [](OfferData &o) { o.DividendBuy += 1; }},
    {"PipCost", [](OfferData &o) { o.PipCost += 1; }},
    {"BidChangeDirection", [](OfferData &o) { o.BidChangeDirection += 1; }},
    {"AskChangeDirection", [](OfferData &o) { o.AskChangeDirection += 1; }},
    {"HiChangeDirection", [](OfferData &o) { o.HiChangeDirection += 1; }},
    {"LowChangeDirection", [](OfferData &o) { o.LowChangeDirection += 1; }},
    {"DefaultSortOrder", [](OfferData &o) { o.DefaultSortOrder += 1; }},
    {"FractionalPipSize", [](OfferData &o) { o.FractionalPipSize += 1; }},
};

// Builds a new record on each call, so equal texts of two rows lie in different storage. The long
// ValueDate makes sure that heap texts are compared by content too.
std::unique_ptr<OfferData> sampleOffer()
{
    auto data = std::make_unique<OfferData>();
    data->OfferID = "1";
    data->Instrument = "EUR/USD";
    data->Bid = 1.1;
    data->ValueDate = "a long text kept on the heap";
    data->Digits = 5;
    return data;
}

// The field-by-field compare must set the very bits the column-list walk sets.
TEST(RowComparison, OfferRecordsCompareAsTheirColumnList)
{
    const TableColumnCollection *columns = ColumnCollectionRegistry::instance().getTableRowColumns(Offers);
    ASSERT_NE(columns, nullptr);
    // The walk ends at the first null, which columnAt gives past the last column.
    int count = 0;
    while (columns->columnAt(count))
        ++count;
    // Stops the test when a column is added without an edit in kFieldChanges; otherwise that
    // column would go unchecked by both compares.
    ASSERT_EQ(count, static_cast<int>(std::size(kFieldChanges)));
    const Ref<OfferRow> previous = makeRef<OfferRow>(sampleOffer(), false);
    for (const FieldChange &change : kFieldChanges) {
        const Ref<OfferRow> byColumns = makeRef<OfferRow>(sampleOffer(), false);
        const Ref<OfferRow> byFields = makeRef<OfferRow>(sampleOffer(), false);
        change.change(byColumns->data());
        change.change(byFields->data());
        // There are 34 columns, bits 0 to 33, so bit 40 belongs to none. A compare that rewrote
        // just the bits of its own columns would leave it set.
        byFields->data().changedColumns.set(40, true); // a stale bit is cleared
        EXPECT_TRUE(compareRowColumns(*byColumns, previous.get())) << change.column;
        EXPECT_TRUE(compareOffers(byFields->data(), previous->data())) << change.column;
        for (int bit = 0; bit < 64; ++bit) {
            // Past the last column the null check ends the expression first, and the bit is
            // expected to be clear.
            const bool columnBit = columns->columnAt(bit) && std::string(columns->columnAt(bit)->id()) == change.column;
            EXPECT_EQ(byFields->data().changedColumns.test(bit), columnBit) << change.column << " bit " << bit;
            EXPECT_EQ(byColumns->data().changedColumns.test(bit), columnBit) << change.column << " bit " << bit;
        }
    }
    // The other half of the contract: equal values in separate storage give false and an empty
    // mask.
    const Ref<OfferRow> same = makeRef<OfferRow>(sampleOffer(), false);
    EXPECT_FALSE(compareOffers(same->data(), previous->data()));
    EXPECT_FALSE(same->data().changedColumns.any());
}

} // namespace
} // namespace ztg
