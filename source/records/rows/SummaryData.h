#pragma once
// The data record of one summary row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct SummaryData
{
    CompactText OfferID;
    int32_t DefaultSortOrder{};
    CompactText Instrument;
    double SellNetPL{};
    double SellNetPLPip{};
    double SellAmount{};
    double SellAvgOpen{};
    double BuyClose{};
    double SellClose{};
    double BuyAvgOpen{};
    double BuyAmount{};
    double BuyNetPL{};
    double BuyNetPLPip{};
    double Amount{};
    double GrossPL{};
    double NetPL{};
    int32_t BuyTradeCount{}; // buy trades counted into the row
    int32_t SellTradeCount{}; // sell trades counted into the row
    double RolloverInterestSum{};
    double UsedMargin{};
    double UsedMarginBuy{};
    double UsedMarginSell{};
    double Commission{};
    double CloseCommission{};
    double Dividends{};
    ChangedColumns<1> changedColumns;
};

} // namespace ztg
