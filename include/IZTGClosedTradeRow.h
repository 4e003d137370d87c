#pragma once
// A row of the ClosedTrades table: one position closed wholly or in part.
// IZTGClosedTradeRow holds the columns the server sends; IZTGClosedTradeTableRow adds the
// figures the library calculates in table rows (0 or "" in reader rows).
// Ownership: rows are reference counted and may be shared on any thread; text getters
// return the row's own characters (never null, "" when empty), valid while the caller
// holds the row and the table does not rewrite the field. Reader rows never change; a
// table row is written in place by the thread that applies the table's updates.
#include "IZTGRow.h"

class ZTG_API IZTGClosedTradeRow : public IZTGRow
{
public:
    IZTGClosedTradeRow(const IZTGClosedTradeRow &);
    IZTGClosedTradeRow(IZTGClosedTradeRow &&);
    IZTGClosedTradeRow &operator=(const IZTGClosedTradeRow &);
    IZTGClosedTradeRow &operator=(IZTGClosedTradeRow &&);
    ~IZTGClosedTradeRow() override;

    virtual const char *getTradeID() = 0;
    virtual const char *getAccountID() = 0;
    virtual const char *getAccountName() = 0;
    virtual const char *getAccountKind() = 0;
    virtual const char *getOfferID() = 0;
    virtual int getAmount() = 0;
    virtual const char *getBuySell() = 0;
    virtual double getGrossPL() = 0;
    virtual double getCommission() = 0;
    virtual double getRolloverInterest() = 0;
    virtual double getOpenRate() = 0;
    virtual const char *getOpenQuoteID() = 0;
    virtual DATE getOpenTime() = 0;
    virtual const char *getOpenOrderID() = 0;
    virtual const char *getOpenOrderReqID() = 0;
    virtual const char *getOpenOrderRequestTXT() = 0;
    virtual const char *getOpenOrderParties() = 0;
    virtual double getCloseRate() = 0;
    virtual const char *getCloseQuoteID() = 0;
    virtual DATE getCloseTime() = 0;
    virtual const char *getCloseOrderID() = 0;
    virtual const char *getCloseOrderReqID() = 0;
    virtual const char *getCloseOrderRequestTXT() = 0;
    virtual const char *getCloseOrderParties() = 0;
    virtual const char *getTradeIDOrigin() = 0;
    virtual const char *getTradeIDRemain() = 0;
    virtual const char *getValueDate() = 0;
    virtual double getDividends() = 0;

protected:
    IZTGClosedTradeRow();
};

class ZTG_API IZTGClosedTradeTableRow : public IZTGClosedTradeRow
{
public:
    virtual double getPL() = 0;
    virtual const char *getInstrument() = 0;
    virtual double getNetPL() = 0;
};
