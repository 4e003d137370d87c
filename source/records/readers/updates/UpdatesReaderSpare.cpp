/*
 * Recycles a single updates reader between pushes through one atomic pointer, whose non-null value
 * carries a counted reference.
 */
#include "records/readers/updates/UpdatesReaderSpare.h"

namespace ztg {

UpdatesReaderSpare::~UpdatesReaderSpare() { Ref<TablesUpdatesReader>::adopt(m_spare.exchange(nullptr)); }

Ref<TablesUpdatesReader> UpdatesReaderSpare::take()
{
    Ref<TablesUpdatesReader> spare = Ref<TablesUpdatesReader>::adopt(m_spare.exchange(nullptr));
    if (!spare || !spare->isSoleReference())
        return makeRef<TablesUpdatesReader>();
    spare->clear();
    return spare;
}

void UpdatesReaderSpare::keep(TablesUpdatesReader &reader)
{
    // Counted before the exchange, so a take on another thread cannot adopt a reference not yet
    // added.
    reader.addRef();
    Ref<TablesUpdatesReader>::adopt(m_spare.exchange(&reader));
}

} // namespace ztg
