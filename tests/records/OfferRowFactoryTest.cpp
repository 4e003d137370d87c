/*
 * Checks how an offer's payload and its instrument record are joined into one row. The factory
 * adds the instrument's bid and ask adjustments to the raw prices, copies the instrument's texts,
 * and turns the record's absent bits into validity flags per column. The instrument is either
 * handed in directly, which works without a table, or found in the table by the payload's offer
 * ID; without a payload or an instrument there is no row.
 */
#include "records/instruments/OfferRowFactory.h"

#include "tables/instruments/InstrumentsTableImpl.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

InstrumentInfo instrument(uint32_t absentMask = 0)
{
    InstrumentInfo record;
    record.OfferID = "1";
    record.Instr = "EUR/USD";
    record.ContractCurrency = "EUR";
    record.BidAdj = 0.0001;
    record.AskAdj = 0.0003;
    record.ValueDay = "SP";
    record.ValueDate = "20240117";
    record.absentMask = absentMask;
    return record;
}

// The bid of 7 is far from any raw price plus adjustment, so it shows whether the factory replaced
// it. A raw price of 0 stands for one that was not received.
std::unique_ptr<OfferData> offer(double rawBid, double low = 0, double high = 0)
{
    auto data = std::make_unique<OfferData>();
    data->OfferID = "1";
    data->RawBid = rawBid;
    data->Bid = 7;
    data->Low = low;
    data->High = high;
    return data;
}

TEST(OfferRowFactory, AddsAdjustmentsOnlyToPricesItReceived)
{
    const InstrumentInfo record = [] {
        InstrumentInfo r = instrument();
        r.BidAdj = 0.0002;
        return r;
    }();
    const OfferRowFactory factory(nullptr);
    const Ref<OfferRow> priced = factory.createWithInstrument(offer(1.2345), true, &record);
    EXPECT_DOUBLE_EQ(priced->getBid(), 1.2347);
    // With a raw bid of 0 no adjustment is added; otherwise the bid would read 0.0002, as if it
    // were a price.
    const Ref<OfferRow> unpriced = factory.createWithInstrument(offer(0), true, &record);
    EXPECT_DOUBLE_EQ(unpriced->getBid(), 7); // the payload's bid stays
    EXPECT_DOUBLE_EQ(unpriced->getHigh(), 0);
    EXPECT_DOUBLE_EQ(unpriced->getRawHigh(), 0);
}

TEST(OfferRowFactory, LowAndHighTakeTheAdjustmentTheMarkupFlagsName)
{
    const InstrumentInfo record = instrument();
    struct Case
    {
        MarkupFlags flags;
        double low;
        double high;
    };
    // With {true, false} the low takes the bid's 0.0001 and the high the ask's 0.0003; {false,
    // true} swaps them. The raw values stay as received.
    const Case cases[] = {
        {{true, false}, 1.1001, 1.2003},
        {{false, true}, 1.1003, 1.2001},
    };
    for (const Case &c : cases) {
        const Ref<OfferRow> row = OfferRowFactory(nullptr, c.flags).createWithInstrument(offer(0, 1.1, 1.2), false, &record);
        EXPECT_DOUBLE_EQ(row->getLow(), c.low);
        EXPECT_DOUBLE_EQ(row->getRawLow(), 1.1);
        EXPECT_DOUBLE_EQ(row->getHigh(), c.high);
        EXPECT_DOUBLE_EQ(row->getRawHigh(), 1.2);
    }
}

TEST(OfferRowFactory, AbsentInstrumentFieldsMakeOnlyTheirColumnsInvalid)
{
    const InstrumentInfo complete = instrument();
    const Ref<OfferRow> full = OfferRowFactory(nullptr).createWithInstrument(offer(1), true, &complete);
    for (int flag = 0; flag < OfferRow::kValidityFlags; ++flag)
        EXPECT_TRUE(full->isValidityFlagSet(flag)) << flag;
    // The value date column shows the record's ValueDay, not its ValueDate.
    EXPECT_STREQ(full->getValueDate(), "SP");

    const InstrumentInfo noCurrency = [] {
        // Validity follows the mask and not the text: the value date keeps its text, and its
        // column still becomes invalid.
        InstrumentInfo r = instrument(1u << instrumentBit::ContractCurrency | 1u << instrumentBit::ValueDate);
        r.ContractCurrency.clear();
        return r;
    }();
    const Ref<OfferRow> row = OfferRowFactory(nullptr).createWithInstrument(offer(1), true, &noCurrency);
    EXPECT_FALSE(row->isContractCurrencyValid());
    EXPECT_STREQ(row->getContractCurrency(), "");
    EXPECT_FALSE(row->isValueDateValid());
    EXPECT_STREQ(row->getValueDate(), "SP");
    int valid = 0;
    for (int flag = 0; flag < OfferRow::kValidityFlags; ++flag)
        valid += row->isValidityFlagSet(flag);
    // Two bits were set, so exactly two flags may be missing; a higher loss means that a bit
    // reached another column.
    EXPECT_EQ(valid, OfferRow::kValidityFlags - 2);
}

TEST(OfferRowFactory, CreateFindsTheInstrumentByOfferID)
{
    const Ref<InstrumentsTableImpl> table = makeRef<InstrumentsTableImpl>();
    table->update(std::make_unique<InstrumentInfo>(instrument()));
    const OfferRowFactory factory(table);
    EXPECT_STREQ(factory.create(offer(1), true)->getInstrument(), "EUR/USD");
    // The table knows only offer 1, so offer 2 gives no row.
    auto unknown = offer(1);
    unknown->OfferID = "2";
    EXPECT_FALSE(factory.create(std::move(unknown), true));
    EXPECT_FALSE(factory.create(nullptr, true));
    EXPECT_FALSE(factory.createWithInstrument(offer(1), true, nullptr));
}

} // namespace
} // namespace ztg
