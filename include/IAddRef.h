#pragma once
// Base of every exported interface: reference counting.
// An object is born with one reference, owned by its creator. Getters that hand an
// object to the host return it with a reference taken for the host, which releases it.
// addRef/release may be called from any thread; the release that returns 0 destroys the
// object, and the caller must not touch it afterwards.
#include "ZTGExport.h"

class ZTG_API IAddRef
{
public:
    IAddRef();
    IAddRef(const IAddRef &);
    IAddRef &operator=(const IAddRef &);
    IAddRef &operator=(IAddRef &&);
    virtual ~IAddRef();

    /// Increments the count; returns the new count.
    virtual int addRef() = 0;
    /// Decrements the count; returns the new count and destroys the object at 0.
    virtual int release() = 0;
};
