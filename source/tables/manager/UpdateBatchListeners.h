#pragma once
// The host's listeners of the bounds of each batch of server updates of one table
// manager (IZTGTableManager::subscribeUpdatesProcessStatus).
// Ownership: one reference per listener while it is subscribed. Threads: any thread;
// listeners are called on a snapshot, outside the list's lock.
#include "IZTGTableManager.h"
#include "common/ListenerList.h"

namespace ztg {

class UpdateBatchListeners
{
public:
    void add(IZTGUpdatesProcessStatusListener *listener) { m_listeners.add(listener); }
    void remove(IZTGUpdatesProcessStatusListener *listener) { m_listeners.remove(listener); }

    using Snapshot = ListenerList<IZTGUpdatesProcessStatusListener>::Snapshot;

    /// A batch's Started and Finished go to the listeners of one snapshot, so that each
    /// listener hears both or neither, and the list is read once per batch.
    static void fireTablesUpdates(const Snapshot &listeners, ZTGUpdatesProcessStatus status)
    {
        for (const Ref<IZTGUpdatesProcessStatusListener> &listener : listeners)
            listener->onTablesUpdatesProcessStatus(status);
    }
    Snapshot snapshot()
    {
        Snapshot listeners;
        m_listeners.getSnapshot(listeners);
        return listeners;
    }

private:
    ListenerList<IZTGUpdatesProcessStatusListener> m_listeners;
};

} // namespace ztg
