#pragma once
// The data record of one trade row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct TradeData
{
    CompactText TradeID;
    CompactText AccountID;
    CompactText AccountName;
    CompactText AccountKind;
    CompactText OfferID;
    int32_t Amount{};
    CompactText BuySell;
    double OpenRate{};
    DATE OpenTime{};
    CompactText OpenQuoteID;
    CompactText OpenOrderID;
    CompactText OpenOrderReqID;
    CompactText OpenOrderRequestTXT;
    double Commission{};
    double RolloverInterest{};
    CompactText TradeIDOrigin;
    double UsedMargin{};
    double UsedMargin3{}; // the margin calculation's second figure for the trade
    CompactText ValueDate;
    CompactText Parties;
    CompactText AuxText; // a result-set column no trade column shows
    double Dividends{};
    double PL{};
    double GrossPL{};
    double Close{};
    double Stop{};
    double Limit{};
    CompactText StopOrderID;
    CompactText LimitOrderID;
    bool SummaryFlag{}; // the trade is kept out of its summary row (its origin trade entered it)
    CompactText Instrument;
    double TrailRate{};
    double TrailStep{};
    double CloseCommission{};
    CompactText ATPIDCopy; // the account's ATPID, taken when the trade's orders are linked
    CompactText LeverageProfileIDCopy; // the account's LeverageProfileID
    ChangedColumns<1> changedColumns;
};

} // namespace ztg
