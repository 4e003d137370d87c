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

    void fireTablesUpdates(ZTGUpdatesProcessStatus status)
    {
        for (const Ref<IZTGUpdatesProcessStatusListener> &listener : snapshot())
            listener->onTablesUpdatesProcessStatus(status);
    }
    ListenerList<IZTGUpdatesProcessStatusListener>::Snapshot snapshot()
    {
        ListenerList<IZTGUpdatesProcessStatusListener>::Snapshot listeners;
        m_listeners.getSnapshot(listeners);
        return listeners;
    }

private:
    ListenerList<IZTGUpdatesProcessStatusListener> m_listeners;
};

} // namespace ztg
