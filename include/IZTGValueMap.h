#pragma once
// The parameters of one request: typed values under request-parameter ids, and an
// ordered list of child maps (the orders of a batch or contingency group).
//
// Ownership: a map comes from IZTGRequestFactory::createValueMap or clone with one
// reference, owned by the caller. getChild returns a reference that the caller releases.
// Threads: a map has no lock; fill it on one thread, then hand it to the request factory.
// Refused calls: getChild out of range returns null; appendChild ignores a null child and
// a map that the library did not make.
#include "IAddRef.h"
#include "ZTGExport.h"

class ZTG_API IZTGValueMap : public IAddRef
{
protected:
    IZTGValueMap();

public:
    IZTGValueMap(const IZTGValueMap &);
    IZTGValueMap(IZTGValueMap &&);
    IZTGValueMap &operator=(const IZTGValueMap &);
    IZTGValueMap &operator=(IZTGValueMap &&);
    ~IZTGValueMap() override;

    /// Stores a copy of text under the id, replacing any value there; a null text removes
    /// the value under the id.
    virtual void setString(int parameterId, const char *text) = 0;
    virtual void setDouble(int parameterId, double value) = 0;
    virtual void setInt(int parameterId, int value) = 0;
    virtual void setBoolean(int parameterId, bool value) = 0;
    /// A deep copy (values and children at every depth), owned by the caller.
    virtual IZTGValueMap *clone() = 0;
    /// Releases every child; the values stay.
    virtual void clear() = 0;
    virtual int getChildrenCount() = 0;
    /// The child at index (0 is the first appended), with a reference for the caller.
    virtual IZTGValueMap *getChild(int index) = 0;
    /// Appends the child, taking a reference; the same child may stand more than once.
    virtual void appendChild(IZTGValueMap *child) = 0;
};
