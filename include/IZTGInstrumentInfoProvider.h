#pragma once
// The session's instrument data (IZTGSessionPrivate::getInstrumentInfoProvider).
// Ownership: reference counted; the getter's reference is the caller's to release.
// Threads: any thread. An instrument the login does not know gives -1 from
// getBaseUnitSize and 0 from getInstrumentType.
#include "IAddRef.h"

class ZTG_API IZTGInstrumentInfoProvider : public IAddRef
{
public:
    IZTGInstrumentInfoProvider(const IZTGInstrumentInfoProvider &);
    IZTGInstrumentInfoProvider(IZTGInstrumentInfoProvider &&);
    IZTGInstrumentInfoProvider &operator=(const IZTGInstrumentInfoProvider &);
    IZTGInstrumentInfoProvider &operator=(IZTGInstrumentInfoProvider &&);
    ~IZTGInstrumentInfoProvider() override;

    /// The instrument's trading unit as stored (0 stays 0); -1 when unknown.
    virtual int getBaseUnitSize(const char *instrument) = 0;
    /// The instrument's ZTGInstrumentType value; 0 when unknown.
    virtual int getInstrumentType(const char *instrument) = 0;
    /// Always 0.
    virtual int getReservedValue() = 0;

protected:
    IZTGInstrumentInfoProvider();
};
