#pragma once
// A row of the Summary table: the open trades of one offer summed up. The library builds
// these rows itself, so they exist only as table rows; IZTGSummaryTableRow has the getters.
// Ownership: rows are reference counted and may be shared on any thread; text getters
// return the row's own characters (never null, "" when empty), valid while the caller
// holds the row and the table does not rewrite the field. Reader rows never change; a
// table row is written in place by the thread that applies the table's updates.
#include "IZTGRow.h"

class ZTG_API IZTGSummaryRow : public IZTGRow
{
public:
    IZTGSummaryRow(const IZTGSummaryRow &);
    IZTGSummaryRow(IZTGSummaryRow &&);
    IZTGSummaryRow &operator=(const IZTGSummaryRow &);
    IZTGSummaryRow &operator=(IZTGSummaryRow &&);
    ~IZTGSummaryRow() override;

protected:
    IZTGSummaryRow();
};

class ZTG_API IZTGSummaryTableRow : public IZTGSummaryRow
{
public:
    virtual const char *getOfferID() = 0;
    virtual int getDefaultSortOrder() = 0;
    virtual const char *getInstrument() = 0;
    virtual double getSellNetPL() = 0;
    virtual double getSellNetPLPip() = 0;
    virtual double getSellAmount() = 0;
    virtual double getSellAvgOpen() = 0;
    virtual double getBuyClose() = 0;
    virtual double getSellClose() = 0;
    virtual double getBuyAvgOpen() = 0;
    virtual double getBuyAmount() = 0;
    virtual double getBuyNetPL() = 0;
    virtual double getBuyNetPLPip() = 0;
    virtual double getAmount() = 0;
    virtual double getGrossPL() = 0;
    virtual double getNetPL() = 0;
    virtual double getRolloverInterestSum() = 0;
    virtual double getUsedMargin() = 0;
    virtual double getUsedMarginBuy() = 0;
    virtual double getUsedMarginSell() = 0;
    virtual double getCommission() = 0;
    virtual double getCloseCommission() = 0;
    virtual double getDividends() = 0;
};
