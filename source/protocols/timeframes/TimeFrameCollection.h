#pragma once
// The timeframes a request factory offers, in a fixed order. Born with one reference;
// the set never changes after creation, so any thread may read it. Getters hand out a
// reference for the caller. applyQueryDepths may run while host threads read (each
// depth is atomic on its own).
#include "IZTGSystemPropertiesReader.h"
#include "IZTGTimeframe.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/timeframes/TimeFrame.h"

#include <vector>

namespace ztg {

class TimeFrameCollection final : public TThreadSafeAddRefImpl<IZTGTimeframeCollection>
{
public:
    /// A new collection of the fourteen standard timeframes, with one reference.
    static Ref<TimeFrameCollection> fillStandard();

    /// Sets each standard timeframe's query depth from its system property, read as a
    /// decimal integer (no digits give 0; beyond the int range it is clamped). An absent
    /// property leaves the depth as it was; null arguments do nothing.
    static void applyQueryDepths(TimeFrameCollection *collection, IZTGSystemPropertiesReader *properties);

    int size() override { return static_cast<int>(m_timeframes.size()); }
    IZTGTimeframe *getByID(const char *id) override;
    IZTGTimeframe *get(int index) override;

private:
    TimeFrameCollection() = default;
    TimeFrame *find(const char *id) const;

    std::vector<Ref<TimeFrame>> m_timeframes;
};

} // namespace ztg
