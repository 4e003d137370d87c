/*
 * Joins an offer record with the instrument that has its OfferID and gives back the combined row.
 * Each public maker first settles on an instrument, by lookup or from its caller, and then runs
 * the same merge: the OfferData overload copies fields and adjusts prices, and the OfferRow
 * overload calls it before clearing validity flags. Low and High are adjusted in place, so a
 * record must go through the merge only once.
 */
#include "records/instruments/OfferRowFactory.h"

#include <array>

namespace ztg {
namespace {

/// Prices at or below this are absent and take no adjustment.
constexpr double kNoPrice = 1e-11;

struct AbsentFieldFlag
{
    int instrumentBit;
    int offerFlag; // OfferRow validity flag
};

namespace ib = instrumentBit;
// PriceStreamName, InstrumentAttribute and the two adjustments are merged too but have no pair
// here, so their absence clears no flag. The numbers do not follow the list's order: DividendBuy
// is 26 and DividendSell 25.
constexpr std::array kAbsentFieldFlags = std::to_array<AbsentFieldFlag>({
    {ib::OfferID, 0},
    {ib::Instr, 1},
    {ib::ContractCurrency, 13},
    {ib::Digits, 14},
    {ib::PointSize, 15},
    {ib::SubscriptionStatus, 16},
    {ib::InstrumentType, 17},
    {ib::ContractMultiplier, 18},
    {ib::IntrS, 11},
    {ib::IntrB, 12},
    {ib::TradingStatus, 19},
    {ib::ValueDate, 20},
    {ib::DividendBuy, 26},
    {ib::DividendSell, 25},
});

} // namespace

OfferRowFactory::OfferRowFactory(Ref<InstrumentsTable> instruments, MarkupFlags markup)
    : m_instruments(std::move(instruments)), m_markup(markup)
{
}

Ref<OfferRow> OfferRowFactory::create(std::unique_ptr<OfferData> data, bool readerRow) const
{
    if (!data || !m_instruments)
        return nullptr;
    // This shared pointer outlives the call below, which keeps the raw instrument pointer valid
    // throughout the merge.
    const std::shared_ptr<const InstrumentInfo> instrument = m_instruments->findByOfferID(data->OfferID.c_str());
    return createWithInstrument(std::move(data), readerRow, instrument.get());
}

Ref<OfferRow> OfferRowFactory::complete(Ref<OfferRow> row) const
{
    if (!row || !m_instruments)
        return nullptr;
    const std::shared_ptr<const InstrumentInfo> instrument = m_instruments->findByOfferID(row->data().OfferID.c_str());
    if (!instrument)
        return nullptr;
    // The merge works on the caller's own row, so the reference returned is to the same object.
    mergeInstrument(*row, *instrument);
    return row;
}

Ref<OfferRow> OfferRowFactory::createWithInstrument(std::unique_ptr<OfferData> data, bool readerRow,
                                                    const InstrumentInfo *instrument) const
{
    if (!data || !instrument)
        return nullptr;
    Ref<OfferRow> row = makeRef<OfferRow>(std::move(data), readerRow);
    mergeInstrument(*row, *instrument);
    return row;
}

void OfferRowFactory::mergeInstrument(OfferRow &row, const InstrumentInfo &instrument) const
{
    mergeInstrument(row.data(), instrument);
    // Flags are only ever cleared here, so an empty mask leaves nothing to do.
    if (instrument.absentMask == 0) // most instruments lack nothing
        return;
    for (const AbsentFieldFlag &field : kAbsentFieldFlags) {
        if (instrument.isAbsent(field.instrumentBit))
            row.setValidityFlag(field.offerFlag, false);
    }
}

void OfferRowFactory::mergeInstrument(OfferData &data, const InstrumentInfo &r) const
{
    data.Instrument = r.Instr;
    data.ContractCurrency = r.ContractCurrency;
    data.Digits = r.Digits;
    data.PointSize = r.PointSize;
    // Bid is computed from RawBid, which stays as sent: 1.1000 with a BidAdj of -0.0002 gives
    // 1.0998. Without a raw price Bid keeps its earlier value.
    if (data.RawBid > kNoPrice)
        data.Bid = data.RawBid + r.BidAdj;
    if (data.RawAsk > kNoPrice)
        data.Ask = data.RawAsk + r.AskAdj;
    // The server's value has to be saved before the addition overwrites it. With the default flags
    // High takes the ask's adjustment: 1.2000 with an AskAdj of 0.0003 leaves RawHigh 1.2000 and
    // High 1.2003.
    if (data.Low > kNoPrice) {
        data.RawLow = data.Low;
        data.Low += m_markup.calcLowByBid ? r.BidAdj : r.AskAdj;
    }
    if (data.High > kNoPrice) {
        data.RawHigh = data.High;
        data.High += m_markup.calcHiByBid ? r.BidAdj : r.AskAdj;
    }
    data.SellInterest = r.IntrS;
    data.BuyInterest = r.IntrB;
    data.SubscriptionStatus = r.SubscriptionStatus;
    data.InstrumentType = r.InstrumentType;
    data.ContractMultiplier = r.ContractMultiplier;
    data.ValueDate = r.ValueDay;
    data.TradingStatus = r.TradingStatus;
    data.DividendBuy = r.DividendBuy;
    data.DividendSell = r.DividendSell;
    data.PriceStreamName = r.PriceStreamName;
    data.InstrumentAttribute = r.InstrumentAttribute;
    data.BidAdj = r.BidAdj;
    data.AskAdj = r.AskAdj;
}

} // namespace ztg
