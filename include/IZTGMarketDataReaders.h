#pragma once
// Prices: a price history (IZTGResponseReaderFactory::createMarketDataSnapshotReader, its
// bars oldest first, the instrument's price adjustments added), one received quote
// (createMarketDataReader) and a level-2 snapshot of quotes with their price entries
// (createLevel2MarketDataReader).
// Ownership: texts belong to the reader and stay valid while the caller holds it.
// Refused calls: a bar, quote or entry position of -1 or past the end gives 0, false or
// null.
// Threads: filled before they are handed out and read-only afterwards: any thread.
#include "IAddRef.h"
#include "ZTGTypes.h"

class ZTG_API IZTGMarketDataSnapshotResponseReader : public IAddRef
{
public:
    IZTGMarketDataSnapshotResponseReader(const IZTGMarketDataSnapshotResponseReader &);
    IZTGMarketDataSnapshotResponseReader(IZTGMarketDataSnapshotResponseReader &&);
    IZTGMarketDataSnapshotResponseReader &operator=(const IZTGMarketDataSnapshotResponseReader &);
    IZTGMarketDataSnapshotResponseReader &operator=(IZTGMarketDataSnapshotResponseReader &&);
    ~IZTGMarketDataSnapshotResponseReader() override;

    /// False for a tick history (interval code 0), true for bars.
    virtual bool isBar() = 0;
    virtual int size() = 0;
    /// The bar's date (OLE date, UTC).
    virtual DATE getDate(int index) = 0;
    /// The bid close.
    virtual double getBid(int index) = 0;
    /// The ask close.
    virtual double getAsk(int index) = 0;
    virtual double getBidOpen(int index) = 0;
    virtual double getBidHigh(int index) = 0;
    virtual double getBidLow(int index) = 0;
    virtual double getBidClose(int index) = 0;
    virtual double getAskOpen(int index) = 0;
    virtual double getAskHigh(int index) = 0;
    virtual double getAskLow(int index) = 0;
    virtual double getAskClose(int index) = 0;
    virtual int getVolume(int index) = 0;
    virtual int getLastMinuteVolume() = 0;
    virtual DATE getLastMinute() = 0;

protected:
    IZTGMarketDataSnapshotResponseReader();
};

class ZTG_API IZTGMarketDataResponseReader : public IAddRef
{
public:
    IZTGMarketDataResponseReader(const IZTGMarketDataResponseReader &);
    IZTGMarketDataResponseReader(IZTGMarketDataResponseReader &&);
    IZTGMarketDataResponseReader &operator=(const IZTGMarketDataResponseReader &);
    IZTGMarketDataResponseReader &operator=(IZTGMarketDataResponseReader &&);
    ~IZTGMarketDataResponseReader() override;

    /// Texts are "" when the quote has none; getHigh and getLow fall back to the bid's.
    virtual const char *getQuoteID() = 0;
    virtual const char *getInstrument() = 0;
    virtual int getSymbolID() = 0;
    virtual DATE getDateTime() = 0;
    virtual double getAskLow() = 0;
    virtual double getAskHigh() = 0;
    virtual double getAskOpen() = 0;
    virtual double getAskClose() = 0;
    virtual double getBidLow() = 0;
    virtual double getBidHigh() = 0;
    virtual double getBidOpen() = 0;
    virtual double getBidClose() = 0;
    virtual double getLow() = 0;
    virtual double getHigh() = 0;
    virtual int getInterval() = 0;
    virtual int getComplete() = 0;
    virtual const char *getMDReqID() = 0;
    virtual const char *getTradingSessionID() = 0;
    virtual const char *getTradingSessionSubID() = 0;
    virtual int getContinuousFlag() = 0;
    virtual const char *getBidID() = 0;
    virtual const char *getBidQuoteCondition() = 0;
    virtual int getBidQuoteType() = 0;
    virtual DATE getBidExpireDateTime() = 0;
    virtual const char *getAskID() = 0;
    virtual const char *getAskQuoteCondition() = 0;
    virtual int getAskQuoteType() = 0;
    virtual DATE getAskExpireDateTime() = 0;

protected:
    IZTGMarketDataResponseReader();
};

class ZTG_API IZTGLevel2MarketDataUpdatesReader : public IAddRef
{
public:
    IZTGLevel2MarketDataUpdatesReader(const IZTGLevel2MarketDataUpdatesReader &);
    IZTGLevel2MarketDataUpdatesReader(IZTGLevel2MarketDataUpdatesReader &&);
    IZTGLevel2MarketDataUpdatesReader &operator=(const IZTGLevel2MarketDataUpdatesReader &);
    IZTGLevel2MarketDataUpdatesReader &operator=(IZTGLevel2MarketDataUpdatesReader &&);
    ~IZTGLevel2MarketDataUpdatesReader() override;

    /// The number of quotes.
    virtual int size() = 0;
    /// The quote's date and time (OLE date, UTC).
    virtual DATE getDate(int quote) = 0;
    /// The instrument's id (its OfferID as decimal text).
    virtual int getSymbolID(int quote) = 0;
    virtual int getVolume(int quote) = 0;
    virtual int getPriceEntriesCount(int quote) = 0;
    virtual bool isBid(int quote, int entry) = 0;
    virtual bool isAsk(int quote, int entry) = 0;
    virtual bool isLow(int quote, int entry) = 0;
    virtual bool isHigh(int quote, int entry) = 0;
    virtual double getRate(int quote, int entry) = 0;
    virtual double getAmount(int quote, int entry) = 0;
    virtual const char *getQuoteCondition(int quote, int entry) = 0;
    virtual const char *getOriginator(int quote, int entry) = 0;

protected:
    IZTGLevel2MarketDataUpdatesReader();
};
