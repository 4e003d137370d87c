#include "records/rows/OfferRow.h"
#include "tables/processors/RowComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ztg {
namespace {

struct CellCase
{
    const char *name;
    ZTGTableColumnType type;
    const void *cell;
    const void *previous;
    bool differs;
};

const char kText[] = "EUR/USD";
const char kSameText[] = "EUR/USD";
const char kLonger[] = "EUR/USDX";
const char kOtherEnd[] = "EUR/USE";
const char kEmpty[] = "";
const char kOtherEmpty[] = "";
const double kOne = 1.0;
const double kOtherOne = 1.0;
const double kNaN = std::nan("");
const double kZero = 0.0;
const double kMinusZero = -0.0;
const int32_t kSeven = 7;
const int32_t kEight = 8;

TEST(RowComparison, CellsDifferByTheirValueNotTheirStorage)
{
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
    constexpr int kInstrumentBit = 1;
    constexpr int kBidBit = 3;
    const Ref<OfferRow> previous = offerRow("EUR/USD", 1.1);
    const Ref<OfferRow> same = offerRow("EUR/USD", 1.1);
    EXPECT_FALSE(compareRowColumns(*same, previous.get()));
    EXPECT_FALSE(same->data().changedColumns.any());

    const Ref<OfferRow> moved = offerRow("EUR/USDX", 1.2);
    moved->data().changedColumns.set(kBidBit + 1, true); // a stale bit is cleared
    EXPECT_TRUE(compareRowColumns(*moved, previous.get()));
    for (int bit = 0; bit < 64; ++bit)
        EXPECT_EQ(moved->data().changedColumns.test(bit), bit == kInstrumentBit || bit == kBidBit) << bit;
}

TEST(RowComparison, NoPreviousRowSetsNothing)
{
    const Ref<OfferRow> row = offerRow("EUR/USD", 1.1);
    EXPECT_FALSE(compareRowColumns(*row, nullptr));
    EXPECT_FALSE(row->data().changedColumns.any());
}

} // namespace
} // namespace ztg
