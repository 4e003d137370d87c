/*
 * Builds the collection from the standard table, later writes query depths into it, and looks
 * timeframes up by id or position. The table drives both creation and the depth update, so the two
 * agree on ids. Depths can only be applied once fillStandard has made the collection.
 */
#include "protocols/timeframes/TimeFrameCollection.h"

#include "protocols/timeframes/StandardTimeframes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ztg {
namespace {

// Reads the number as the C library's atoi does (leading blanks, a sign, digits up to
// the first other character; nothing readable gives 0), without its undefined result
// for a number beyond the int range.
int readDecimal(const char *text)
{
    // strtol stops at the limits of long, and the clamp then brings the value into int:
    // "3000000000" gives 2147483647, "12abc" gives 12.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

Ref<TimeFrameCollection> TimeFrameCollection::fillStandard()
{
    Ref<TimeFrameCollection> collection = Ref<TimeFrameCollection>::adopt(new TimeFrameCollection());
    collection->m_timeframes.reserve(std::size(kStandardTimeframes));
    // Table order becomes index order: get(0) is "t1" and get(13) is "M1".
    for (const StandardTimeframe &standard : kStandardTimeframes)
        collection->m_timeframes.push_back(makeRef<TimeFrame>(standard.id, standard.unit, standard.size));
    return collection;
}

void TimeFrameCollection::applyQueryDepths(TimeFrameCollection *collection, IZTGSystemPropertiesReader *properties)
{
    if (!collection || !properties)
        return;
    for (const StandardTimeframe &standard : kStandardTimeframes) {
        const char *value = properties->findProperty(standard.queryDepthProperty);
        if (!value)
            continue;
        if (TimeFrame *timeframe = collection->find(standard.id))
            timeframe->setQueryDepth(readDecimal(value));
    }
}

TimeFrame *TimeFrameCollection::find(const char *id) const
{
    if (!id)
        return nullptr;
    // The comparison must respect letter case: "m1" is one minute and "M1" one month.
    const auto found = std::find_if(m_timeframes.begin(), m_timeframes.end(),
                                    [id](const Ref<TimeFrame> &t) { return std::strcmp(t->getID(), id) == 0; });
    return found == m_timeframes.end() ? nullptr : found->get();
}

IZTGTimeframe *TimeFrameCollection::getByID(const char *id)
{
    // find lends its pointer; share adds a reference and detach leaves that one to the caller.
    return Ref<TimeFrame>::share(find(id)).detach();
}

IZTGTimeframe *TimeFrameCollection::get(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_timeframes.size())
        return nullptr;
    return m_timeframes[static_cast<size_t>(index)].share();
}

} // namespace ztg
