#pragma once
// A row of the Accounts table: one trading account of the user.
// IZTGAccountRow holds the columns the server sends; IZTGAccountTableRow adds the margin
// and profit figures the library calculates in table rows (0 in reader rows).
// Ownership: rows are reference counted and may be shared on any thread; text getters
// return the row's own characters (never null, "" when empty), valid while the caller
// holds the row and the table does not rewrite the field. Reader rows never change; a
// table row is written in place by the thread that applies the table's updates.
#include "IZTGRow.h"

class ZTG_API IZTGAccountRow : public IZTGRow
{
public:
    IZTGAccountRow(const IZTGAccountRow &);
    IZTGAccountRow(IZTGAccountRow &&);
    IZTGAccountRow &operator=(const IZTGAccountRow &);
    IZTGAccountRow &operator=(IZTGAccountRow &&);
    ~IZTGAccountRow() override;

    virtual const char *getAccountID() = 0;
    virtual const char *getAccountName() = 0;
    virtual const char *getAccountKind() = 0;
    virtual double getBalance() = 0;
    virtual double getNonTradeEquity() = 0;
    virtual double getM2MEquity() = 0;
    virtual const char *getMarginCallFlag() = 0;
    virtual DATE getLastMarginCallDate() = 0;
    virtual const char *getMaintenanceType() = 0;
    virtual int getAmountLimit() = 0;
    virtual int getBaseUnitSize() = 0;
    virtual bool getMaintenanceFlag() = 0;
    virtual const char *getManagerAccountID() = 0;
    virtual const char *getLeverageProfileID() = 0;
    virtual double getHedgeMarginPCT() = 0;
    virtual const char *getATPID() = 0;
    virtual const char *getARPID() = 0;

protected:
    IZTGAccountRow();
};

class ZTG_API IZTGAccountTableRow : public IZTGAccountRow
{
public:
    virtual double getUsedMargin() = 0;
    virtual double getUsedMargin3() = 0;
    virtual double getEquity() = 0;
    virtual double getDayPL() = 0;
    virtual double getUsableMargin() = 0;
    virtual double getGrossPL() = 0;
    virtual int getUsableMarginInPercentage() = 0;
    virtual int getUsableMaintMarginInPercentage() = 0;
};
