#pragma once
// Converts dates between the wall clocks of four zones, one of them the trading server's.
// Ownership: the session hands its converter out with a reference the caller releases.
// Threads: convert may be called from any thread at any time. Refused calls: a zone code
// other than those below, or a zone without data (the server's before login), leaves the
// date unchanged.
#include "IAddRef.h"
#include "ZTGExport.h"

/// The zones of IZTGTimeConverter::convert.
enum ZTGTimeZone
{
    UTC = 0,
    Local = 1,  // the machine's zone
    EST = 2,    // "America/New_York", with daylight saving
    Server = 3  // the zone the server names in its "BASE_TIME_ZONE" property
};

class ZTG_API IZTGTimeConverter : public IAddRef
{
protected:
    IZTGTimeConverter();

public:
    ~IZTGTimeConverter() override;

    /// date (an OLE date) read as the wall-clock time of zone from, as that of zone to.
    virtual double convert(double date, ZTGTimeZone from, ZTGTimeZone to) = 0;
};
