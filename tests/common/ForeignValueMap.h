#pragma once
// A value map that the library did not make: every operation does nothing. For tests of
// the places that refuse such maps.
#include "IZTGValueMap.h"
#include "common/ThreadSafeAddRef.h"

namespace ztg::fake {

class ForeignValueMap final : public TThreadSafeAddRefImpl<IZTGValueMap>
{
public:
    void setString(int, const char *) override {}
    void setDouble(int, double) override {}
    void setInt(int, int) override {}
    void setBoolean(int, bool) override {}
    IZTGValueMap *clone() override { return nullptr; }
    void clear() override {}
    int getChildrenCount() override { return 0; }
    IZTGValueMap *getChild(int) override { return nullptr; }
    void appendChild(IZTGValueMap *) override {}
};

} // namespace ztg::fake
