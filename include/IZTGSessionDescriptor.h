#pragma once
// The trading sessions a server offers at login. The host reads them from
// IZTGSession::getTradingSessionDescriptors and chooses one by its id with
// IZTGSession::setTradingSession (giving the PIN when requiresPin is true).
// Descriptors and collections never change once built, so any thread may read them;
// reference counts are thread-safe. get() returns the descriptor with a reference for
// the caller, who releases it; texts stay valid while the descriptor lives and are never
// null.
#include "IAddRef.h"

class ZTG_API IZTGSessionDescriptor : public IAddRef
{
public:
    IZTGSessionDescriptor(const IZTGSessionDescriptor &);
    IZTGSessionDescriptor(IZTGSessionDescriptor &&);
    IZTGSessionDescriptor &operator=(const IZTGSessionDescriptor &);
    IZTGSessionDescriptor &operator=(IZTGSessionDescriptor &&);
    ~IZTGSessionDescriptor() override;

    /// The id the host passes to IZTGSession::setTradingSession.
    virtual const char *getID() = 0;
    virtual const char *getName() = 0;
    virtual const char *getDescription() = 0;
    /// True when opening this trading session needs a PIN.
    virtual bool requiresPin() = 0;

protected:
    IZTGSessionDescriptor();
};

class ZTG_API IZTGSessionDescriptorCollection : public IAddRef
{
public:
    IZTGSessionDescriptorCollection(const IZTGSessionDescriptorCollection &);
    IZTGSessionDescriptorCollection(IZTGSessionDescriptorCollection &&);
    IZTGSessionDescriptorCollection &operator=(const IZTGSessionDescriptorCollection &);
    IZTGSessionDescriptorCollection &operator=(IZTGSessionDescriptorCollection &&);
    ~IZTGSessionDescriptorCollection() override;

    /// Number of descriptors, in the order the server gave them.
    virtual int size() = 0;
    /// The descriptor at index with a reference for the caller; null for an index
    /// outside 0 to size() - 1.
    virtual IZTGSessionDescriptor *get(int index) = 0;

protected:
    IZTGSessionDescriptorCollection();
};
