#pragma once
// A row of the Offers table: one instrument's quote and trading attributes.
// IZTGOfferRow holds the columns the server sends, each with a validity operation (false
// when the instrument lacked that field); IZTGOfferTableRow adds the columns the library
// calculates in table rows; IZTGOfferTableRow2 the instrument texts and adjustments.
// Ownership: rows are reference counted and may be shared on any thread; text getters
// return the row's own characters (never null, "" when empty), valid while the caller
// holds the row and the table does not rewrite the field. Reader rows never change; a
// table row is written in place by the thread that applies the table's updates.
#include "IZTGRow.h"

/// The server's instrument type code; the library does not interpret its values.
enum ZTGInstrumentType : int
{
};

class ZTG_API IZTGOfferRow : public IZTGRow
{
public:
    IZTGOfferRow(const IZTGOfferRow &);
    IZTGOfferRow(IZTGOfferRow &&);
    IZTGOfferRow &operator=(const IZTGOfferRow &);
    IZTGOfferRow &operator=(IZTGOfferRow &&);
    ~IZTGOfferRow() override;

    virtual const char *getOfferID() = 0;
    virtual const char *getInstrument() = 0;
    virtual const char *getQuoteID() = 0;
    virtual double getBid() = 0;
    virtual double getAsk() = 0;
    virtual double getLow() = 0;
    virtual double getHigh() = 0;
    virtual int getVolume() = 0;
    virtual DATE getTime() = 0;
    virtual const char *getBidTradable() = 0;
    virtual const char *getAskTradable() = 0;
    virtual double getSellInterest() = 0;
    virtual double getBuyInterest() = 0;
    virtual const char *getContractCurrency() = 0;
    virtual int getDigits() = 0;
    virtual double getPointSize() = 0;
    virtual const char *getSubscriptionStatus() = 0;
    virtual ZTGInstrumentType getInstrumentType() = 0;
    virtual double getContractMultiplier() = 0;
    virtual const char *getTradingStatus() = 0;
    virtual const char *getValueDate() = 0;
    virtual const char *getBidID() = 0;
    virtual const char *getAskID() = 0;
    virtual DATE getBidExpireDate() = 0;
    virtual DATE getAskExpireDate() = 0;
    virtual double getDividendSell() = 0;
    virtual double getDividendBuy() = 0;

    virtual bool isOfferIDValid() = 0;
    virtual bool isInstrumentValid() = 0;
    virtual bool isQuoteIDValid() = 0;
    virtual bool isBidValid() = 0;
    virtual bool isAskValid() = 0;
    virtual bool isLowValid() = 0;
    virtual bool isHighValid() = 0;
    virtual bool isVolumeValid() = 0;
    virtual bool isTimeValid() = 0;
    virtual bool isBidTradableValid() = 0;
    virtual bool isAskTradableValid() = 0;
    virtual bool isSellInterestValid() = 0;
    virtual bool isBuyInterestValid() = 0;
    virtual bool isContractCurrencyValid() = 0;
    virtual bool isDigitsValid() = 0;
    virtual bool isPointSizeValid() = 0;
    virtual bool isSubscriptionStatusValid() = 0;
    virtual bool isInstrumentTypeValid() = 0;
    virtual bool isContractMultiplierValid() = 0;
    virtual bool isTradingStatusValid() = 0;
    virtual bool isValueDateValid() = 0;
    virtual bool isBidIDValid() = 0;
    virtual bool isAskIDValid() = 0;
    virtual bool isBidExpireDateValid() = 0;
    virtual bool isAskExpireDateValid() = 0;
    virtual bool isDividendSellValid() = 0;
    virtual bool isDividendBuyValid() = 0;

protected:
    IZTGOfferRow();
};

class ZTG_API IZTGOfferTableRow : public IZTGOfferRow
{
public:
    virtual double getPipCost() = 0;
    virtual int getBidChangeDirection() = 0;
    virtual int getAskChangeDirection() = 0;
    virtual int getHiChangeDirection() = 0;
    virtual int getLowChangeDirection() = 0;
    virtual int getDefaultSortOrder() = 0;
    virtual int getFractionalPipSize() = 0;

    virtual bool isBidChangeDirectionValid() = 0;
    virtual bool isAskChangeDirectionValid() = 0;
    virtual bool isHiChangeDirectionValid() = 0;
    virtual bool isLowChangeDirectionValid() = 0;
    virtual bool isDefaultSortOrderValid() = 0;
    virtual bool isFractionalPipSizeValid() = 0;
};

class ZTG_API IZTGOfferTableRow2 : public IZTGOfferTableRow
{
public:
    virtual const char *getPriceStreamName() = 0;
    virtual const char *getInstrumentAttribute() = 0;
    virtual double getBidAdj() = 0;
    virtual double getAskAdj() = 0;
    virtual double getAuxValue() = 0;
};
