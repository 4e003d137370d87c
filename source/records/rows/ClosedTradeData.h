#pragma once
// The data record of one closedtrade row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct ClosedTradeData
{
    CompactText TradeID;
    CompactText AccountID;
    CompactText AccountName;
    CompactText AccountKind;
    CompactText OfferID;
    int32_t Amount{};
    CompactText BuySell;
    double GrossPL{};
    double Commission{};
    double RolloverInterest{};
    double OpenRate{};
    CompactText OpenQuoteID;
    DATE OpenTime{};
    CompactText OpenOrderID;
    CompactText OpenOrderReqID;
    CompactText OpenOrderRequestTXT;
    CompactText OpenOrderParties;
    double CloseRate{};
    CompactText CloseQuoteID;
    DATE CloseTime{};
    CompactText CloseOrderID;
    CompactText CloseOrderReqID;
    CompactText CloseOrderRequestTXT;
    CompactText CloseOrderParties;
    CompactText TradeIDOrigin;
    CompactText TradeIDRemain;
    CompactText ValueDate;
    CompactText AuxText; // a result-set column no closed-trade column shows
    double Dividends{};
    double PL{};
    CompactText Instrument;
    double NetPL{};
    ChangedColumns<1> changedColumns;
};

} // namespace ztg
