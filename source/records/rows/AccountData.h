#pragma once
// The data record of one account row, owned by its row. Fields are named after their columns;
// the comment of a field that no column shows says who writes it. Texts start empty,
// numbers and flags 0; the changed-columns mask is the last member.
#include "ZTGTypes.h"
#include "records/rows/ChangedColumns.h"
#include "records/rows/CompactText.h"

#include <cstdint>

namespace ztg {

struct AccountData
{
    CompactText AccountID;
    CompactText AccountName;
    CompactText AccountKind;
    double Balance{};
    double NonTradeEquity{};
    double M2MEquity{};
    double UsedMargin{};
    double UsedMargin3{};
    CompactText MarginCallFlag;
    DATE LastMarginCallDate{};
    CompactText MaintenanceType;
    int32_t AmountLimit{};
    int32_t BaseUnitSize{};
    bool MaintenanceFlag{};
    CompactText ManagerAccountID;
    CompactText LeverageProfileID;
    double HedgeMarginPCT{};
    CompactText ATPID;
    CompactText AuxText; // a result-set column no account column shows
    CompactText ARPID;
    CompactText ProfileChangeLetters; // the profiles an update changed; emptied once handled
    double Equity{};
    double DayPL{};
    double UsableMargin{};
    double GrossPL{};
    int32_t UsableMarginInPercentage{};
    int32_t UsableMaintMarginInPercentage{};
    ChangedColumns<1> changedColumns;
};

} // namespace ztg
