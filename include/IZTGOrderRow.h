#pragma once
// A row of the Orders table: one order of the trading account.
// IZTGOrderRow holds the columns the server sends; IZTGOrderTableRow adds the stop and
// limit attached to the order, which the library fills in table rows (0 or "" in reader
// rows).
// Ownership: rows are reference counted and may be shared on any thread; text getters
// return the row's own characters (never null, "" when empty), valid while the caller
// holds the row and the table does not rewrite the field. Reader rows never change; a
// table row is written in place by the thread that applies the table's updates.
#include "IZTGRow.h"

/// The server's contingency type code; the library does not interpret its values.
enum ZTGContingencyType : int
{
};

/// The server's rate type code of an attached stop or limit; not interpreted either.
enum ZTGRateType : int
{
};

class ZTG_API IZTGOrderRow : public IZTGRow
{
public:
    IZTGOrderRow(const IZTGOrderRow &);
    IZTGOrderRow(IZTGOrderRow &&);
    IZTGOrderRow &operator=(const IZTGOrderRow &);
    IZTGOrderRow &operator=(IZTGOrderRow &&);
    ~IZTGOrderRow() override;

    virtual const char *getOrderID() = 0;
    virtual const char *getRequestID() = 0;
    virtual double getRate() = 0;
    virtual double getExecutionRate() = 0;
    virtual double getRateMin() = 0;
    virtual double getRateMax() = 0;
    virtual const char *getTradeID() = 0;
    virtual const char *getAccountID() = 0;
    virtual const char *getAccountName() = 0;
    virtual const char *getOfferID() = 0;
    virtual bool getNetQuantity() = 0;
    virtual const char *getBuySell() = 0;
    virtual const char *getStage() = 0;
    virtual const char *getType() = 0;
    virtual const char *getStatus() = 0;
    virtual DATE getStatusTime() = 0;
    virtual int getAmount() = 0;
    virtual double getLifetime() = 0;
    virtual double getAtMarket() = 0;
    virtual int getTrailStep() = 0;
    virtual double getTrailRate() = 0;
    virtual const char *getTimeInForce() = 0;
    virtual const char *getAccountKind() = 0;
    virtual const char *getRequestTXT() = 0;
    virtual const char *getContingentOrderID() = 0;
    virtual ZTGContingencyType getContingencyType() = 0;
    virtual const char *getPrimaryID() = 0;
    virtual int getOriginAmount() = 0;
    virtual int getFilledAmount() = 0;
    virtual bool getWorkingIndicator() = 0;
    virtual const char *getPegType() = 0;
    virtual double getPegOffset() = 0;
    virtual double getPegOffsetMin() = 0;
    virtual double getPegOffsetMax() = 0;
    virtual DATE getExpireDate() = 0;
    virtual const char *getValueDate() = 0;
    virtual const char *getParties() = 0;
    virtual int getSide() = 0;

protected:
    IZTGOrderRow();
};

class ZTG_API IZTGOrderTableRow : public IZTGOrderRow
{
public:
    virtual double getStop() = 0;
    virtual double getLimit() = 0;
    virtual const char *getStopOrderID() = 0;
    virtual const char *getLimitOrderID() = 0;
    virtual ZTGRateType getTypeStop() = 0;
    virtual ZTGRateType getTypeLimit() = 0;
    virtual int getStopTrailStep() = 0;
    virtual double getStopTrailRate() = 0;
};
