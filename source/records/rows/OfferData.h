#pragma once
// The data record of one offer row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct OfferData
{
    CompactText OfferID;
    CompactText Instrument;
    CompactText QuoteID;
    double Bid{};
    double Ask{};
    double Low{};
    double High{};
    int32_t Volume{};
    DATE Time{};
    CompactText BidTradable;
    CompactText AskTradable;
    double SellInterest{};
    double BuyInterest{};
    CompactText ContractCurrency;
    int32_t Digits{};
    double PointSize{};
    CompactText SubscriptionStatus;
    int32_t InstrumentType{};
    double ContractMultiplier{};
    CompactText TradingStatus;
    CompactText ValueDate;
    double RawBid{}; // the bid as the QEL result set sent it
    double RawAsk{}; // the ask as the QEL result set sent it
    CompactText PriceStreamName; // from the instrument
    CompactText InstrumentAttribute; // an instrument text no column shows
    double BidAdj{}; // the instrument's bid adjustment
    double AskAdj{}; // the instrument's ask adjustment
    CompactText BidID;
    CompactText AskID;
    DATE BidExpireDate{};
    DATE AskExpireDate{};
    double DividendSell{};
    double DividendBuy{};
    double PipCost{};
    double PipCostBid{}; // pip cost computed with the bid
    double PipCostAsk{}; // pip cost computed with the ask
    int32_t PipCostMode{}; // which conversion the pip cost used, 0 to 5
    double PipCostRatio{}; // the unit amount of the pip-cost calculation / PipCost
    double PipCostRatioBid{}; // the same unit amount / PipCostBid
    double PipCostRatioAsk{}; // the same unit amount / PipCostAsk
    int32_t BidChangeDirection{};
    int32_t AskChangeDirection{};
    int32_t HiChangeDirection{};
    int32_t LowChangeDirection{};
    int32_t DefaultSortOrder{};
    int32_t FractionalPipSize{};
    double AuxValue{}; // nothing writes it; copied with the record
    double ConversionFactor{}; // the conversion factor the pip cost used
    double RawLow{}; // Low as received, before the adjustment
    double RawHigh{}; // High as received, before the adjustment
    ChangedColumns<2> changedColumns;
};

} // namespace ztg
