#pragma once
// compareOffers: compareRowColumns for two offer records, field by field in the order of
// the offers table-row list, without reading the cells through the column list. Gives
// the same mask: bit n set when column n differs (texts by length and bytes, integers by
// value, doubles and dates by inequality, so a NaN always differs), cleared otherwise.
#include "records/rows/OfferData.h"

#include <cstdint>

namespace ztg {

namespace offerComparison {

inline bool differs(const CompactText &now, const CompactText &before) { return !(now == before); }
inline bool differs(int32_t now, int32_t before) { return now != before; }
inline bool differs(double now, double before) { return !(now == before); }

template <auto... Fields>
struct InColumnOrder
{
    static constexpr int kColumns = sizeof...(Fields);

    /// Sets the mask's words whole; true when any column differs.
    static bool compare(OfferData &now, const OfferData &before)
    {
        uint64_t bits = 0;
        int column = 0;
        ((bits |= static_cast<uint64_t>(differs(now.*Fields, before.*Fields)) << column++), ...);
        auto &words = now.changedColumns.words;
        writeCell(words[0], static_cast<uint32_t>(bits));
        writeCell(words[1], static_cast<uint32_t>(bits >> 32));
        return bits != 0;
    }
};

using OfferColumns = InColumnOrder<
    &OfferData::OfferID, &OfferData::Instrument, &OfferData::QuoteID, &OfferData::Bid, &OfferData::Ask,
    &OfferData::Low, &OfferData::High, &OfferData::Volume, &OfferData::Time, &OfferData::BidTradable,
    &OfferData::AskTradable, &OfferData::SellInterest, &OfferData::BuyInterest, &OfferData::ContractCurrency,
    &OfferData::Digits, &OfferData::PointSize, &OfferData::SubscriptionStatus, &OfferData::InstrumentType,
    &OfferData::ContractMultiplier, &OfferData::TradingStatus, &OfferData::ValueDate, &OfferData::BidID,
    &OfferData::AskID, &OfferData::BidExpireDate, &OfferData::AskExpireDate, &OfferData::DividendSell,
    &OfferData::DividendBuy, &OfferData::PipCost, &OfferData::BidChangeDirection, &OfferData::AskChangeDirection,
    &OfferData::HiChangeDirection, &OfferData::LowChangeDirection, &OfferData::DefaultSortOrder,
    &OfferData::FractionalPipSize>;

static_assert(OfferColumns::kColumns == 34 && sizeof(OfferData::changedColumns.words) == 8);

} // namespace offerComparison

/// Fills the new record's changed-columns mask against the record it replaces.
inline bool compareOffers(OfferData &now, const OfferData &before)
{
    return offerComparison::OfferColumns::compare(now, before);
}

} // namespace ztg
