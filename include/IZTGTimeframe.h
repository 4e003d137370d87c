#pragma once
// Timeframes: the bar sizes of price histories ("t1" ticks, "m5" five-minute bars, "D1"
// daily bars). A request factory owns a collection of the fourteen standard timeframes;
// the host gets it from IZTGRequestFactory::getTimeFrameCollection and passes one of
// its timeframes back when it asks for a price history.
// Getters that return a timeframe take a reference for the caller, who releases it;
// they return null for an unknown id or an index out of range. Any thread may call
// them; the query depth may change when the server's properties arrive after a login.
#include "IAddRef.h"

enum ZTGTimeframeUnit
{
    Tick = 0,
    Minute = 1,
    Hour = 2,
    Day = 3,
    Week = 4,
    Month = 5
};

class ZTG_API IZTGTimeframe : public IAddRef
{
public:
    IZTGTimeframe(const IZTGTimeframe &);
    IZTGTimeframe(IZTGTimeframe &&);
    IZTGTimeframe &operator=(const IZTGTimeframe &);
    IZTGTimeframe &operator=(IZTGTimeframe &&);
    ~IZTGTimeframe() override;

    /// The timeframe's name, such as "m5"; letter case matters ("M1" is a month).
    virtual const char *getID() = 0;
    virtual ZTGTimeframeUnit getUnit() = 0;
    /// How many items one price-history query may return; -1 until the server says.
    virtual int getQueryDepth() = 0;
    /// Number of units per bar.
    virtual int getSize() = 0;

protected:
    IZTGTimeframe();
};

class ZTG_API IZTGTimeframeCollection : public IAddRef
{
public:
    IZTGTimeframeCollection(const IZTGTimeframeCollection &);
    IZTGTimeframeCollection(IZTGTimeframeCollection &&);
    IZTGTimeframeCollection &operator=(const IZTGTimeframeCollection &);
    IZTGTimeframeCollection &operator=(IZTGTimeframeCollection &&);
    ~IZTGTimeframeCollection() override;

    virtual int size() = 0;
    /// The first timeframe whose id equals id exactly, or null (also for a null id).
    virtual IZTGTimeframe *getByID(const char *id) = 0;
    /// The timeframe at index (0 to size() - 1), or null out of range.
    virtual IZTGTimeframe *get(int index) = 0;

protected:
    IZTGTimeframeCollection();
};
