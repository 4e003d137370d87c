#pragma once
// The data record of one order row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct OrderData
{
    CompactText OrderID;
    CompactText RequestID;
    double Rate{};
    double ExecutionRate{};
    double RateMin{};
    double RateMax{};
    CompactText TradeID;
    CompactText AccountID;
    CompactText AccountName;
    CompactText OfferID;
    bool NetQuantity{};
    CompactText BuySell;
    CompactText Stage;
    CompactText Type;
    CompactText Status;
    DATE StatusTime{};
    int32_t Amount{};
    double Lifetime{};
    double AtMarket{};
    int32_t TrailStep{};
    double TrailRate{};
    CompactText TimeInForce;
    CompactText AccountKind;
    CompactText RequestTXT;
    CompactText ContingentOrderID;
    int32_t ContingencyType{};
    CompactText PrimaryID;
    int32_t OriginAmount{};
    int32_t FilledAmount{};
    bool WorkingIndicator{};
    CompactText PegType;
    double PegOffset{};
    double PegOffsetMin{};
    double PegOffsetMax{};
    DATE ExpireDate{};
    CompactText ValueDate;
    CompactText Parties;
    CompactText AuxText; // a result-set column no order column shows
    int32_t Side{};
    double Stop{};
    double Limit{};
    CompactText StopOrderID;
    CompactText LimitOrderID;
    int32_t TypeStop{};
    int32_t TypeLimit{};
    int32_t StopTrailStep{};
    double StopTrailRate{};
    bool EntryOrderFlag{}; // Type is an entry order type; never cleared
    bool StopLimitOrderFlag{}; // the order is a stop or limit of a trade or an order; never cleared
    ChangedColumns<2> changedColumns;
};

} // namespace ztg
