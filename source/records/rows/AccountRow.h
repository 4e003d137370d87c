#pragma once
// An account row: an AccountData. The setters of the calculated figures follow the mask
// rule (the column's changed bit says whether the value differs from the one it
// replaced); the copy constructor gives a table row of no table with a copy of the record.
#include "IZTGAccountRow.h"
#include "records/rows/AccountData.h"
#include "records/rows/RowBase.h"

#include <memory>

namespace ztg {

class AccountRow final : public RowBase<IZTGAccountTableRow, AccountData, Accounts>
{
public:
    explicit AccountRow(bool readerRow) : RowBase(readerRow) {}
    AccountRow(std::unique_ptr<AccountData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    const char *getAccountID() override { return data().AccountID.c_str(); }
    const char *getAccountName() override { return data().AccountName.c_str(); }
    const char *getAccountKind() override { return data().AccountKind.c_str(); }
    double getBalance() override { return readCell(data().Balance); }
    double getNonTradeEquity() override { return readCell(data().NonTradeEquity); }
    double getM2MEquity() override { return readCell(data().M2MEquity); }
    const char *getMarginCallFlag() override { return data().MarginCallFlag.c_str(); }
    DATE getLastMarginCallDate() override { return readCell(data().LastMarginCallDate); }
    const char *getMaintenanceType() override { return data().MaintenanceType.c_str(); }
    int getAmountLimit() override { return readCell(data().AmountLimit); }
    int getBaseUnitSize() override { return readCell(data().BaseUnitSize); }
    bool getMaintenanceFlag() override { return readCell(data().MaintenanceFlag); }
    const char *getManagerAccountID() override { return data().ManagerAccountID.c_str(); }
    const char *getLeverageProfileID() override { return data().LeverageProfileID.c_str(); }
    double getHedgeMarginPCT() override { return readCell(data().HedgeMarginPCT); }
    const char *getATPID() override { return data().ATPID.c_str(); }
    const char *getARPID() override { return data().ARPID.c_str(); }
    double getUsedMargin() override { return readCell(data().UsedMargin); }
    double getUsedMargin3() override { return readCell(data().UsedMargin3); }
    double getEquity() override { return readCell(data().Equity); }
    double getDayPL() override { return readCell(data().DayPL); }
    double getUsableMargin() override { return readCell(data().UsableMargin); }
    double getGrossPL() override { return readCell(data().GrossPL); }
    int getUsableMarginInPercentage() override { return readCell(data().UsableMarginInPercentage); }
    int getUsableMaintMarginInPercentage() override { return readCell(data().UsableMaintMarginInPercentage); }

    /// A deep copy of the record with the source's reader flag; no events processor.
    AccountRow(const AccountRow &source) : RowBase(std::make_unique<AccountData>(source.data()), source.isReaderRow()) {}

    void setUsedMargin3(double value) { data().changedColumns.assign(data().UsedMargin3, value, 7); }
    void setEquity(double value) { data().changedColumns.assign(data().Equity, value, 19); }
    void setDayPL(double value) { data().changedColumns.assign(data().DayPL, value, 20); }
    void setUsableMargin(double value) { data().changedColumns.assign(data().UsableMargin, value, 21); }
    void setGrossPL(double value) { data().changedColumns.assign(data().GrossPL, value, 22); }
};

} // namespace ztg
