#pragma once
// A row of the Trades table: one open position.
// IZTGTradeRow holds the columns the server sends; IZTGTradeTableRow adds the figures the
// library keeps current in table rows (0 or "" in reader rows).
// Ownership: rows are reference counted and may be shared on any thread; text getters
// return the row's own characters (never null, "" when empty), valid while the caller
// holds the row and the table does not rewrite the field. Reader rows never change; a
// table row is written in place by the thread that applies the table's updates.
#include "IZTGRow.h"

class ZTG_API IZTGTradeRow : public IZTGRow
{
public:
    IZTGTradeRow(const IZTGTradeRow &);
    IZTGTradeRow(IZTGTradeRow &&);
    IZTGTradeRow &operator=(const IZTGTradeRow &);
    IZTGTradeRow &operator=(IZTGTradeRow &&);
    ~IZTGTradeRow() override;

    virtual const char *getTradeID() = 0;
    virtual const char *getAccountID() = 0;
    virtual const char *getAccountName() = 0;
    virtual const char *getAccountKind() = 0;
    virtual const char *getOfferID() = 0;
    virtual int getAmount() = 0;
    virtual const char *getBuySell() = 0;
    virtual double getOpenRate() = 0;
    virtual DATE getOpenTime() = 0;
    virtual const char *getOpenQuoteID() = 0;
    virtual const char *getOpenOrderID() = 0;
    virtual const char *getOpenOrderReqID() = 0;
    virtual const char *getOpenOrderRequestTXT() = 0;
    virtual double getCommission() = 0;
    virtual double getRolloverInterest() = 0;
    virtual const char *getTradeIDOrigin() = 0;
    virtual const char *getValueDate() = 0;
    virtual const char *getParties() = 0;
    virtual double getDividends() = 0;

protected:
    IZTGTradeRow();
};

class ZTG_API IZTGTradeTableRow : public IZTGTradeRow
{
public:
    virtual double getUsedMargin() = 0;
    virtual double getPL() = 0;
    virtual double getGrossPL() = 0;
    virtual double getClose() = 0;
    virtual double getStop() = 0;
    virtual double getLimit() = 0;
    virtual const char *getStopOrderID() = 0;
    virtual const char *getLimitOrderID() = 0;
    virtual const char *getInstrument() = 0;
    virtual double getTrailRate() = 0;
    virtual double getTrailStep() = 0;
    virtual double getCloseCommission() = 0;
};
