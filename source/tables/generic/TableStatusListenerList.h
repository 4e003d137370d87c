#pragma once
// A table's status listeners: each holds one reference from subscribeStatus until
// unsubscribeStatus or the table's end. notifyStatus calls them on a snapshot, outside
// the list's lock, on the calling thread.
#include "IZTGTableListener.h"
#include "common/ListenerList.h"

namespace ztg {

class TableStatusListenerList
{
public:
    void add(IZTGTableListener *listener) { m_listeners.add(listener); }
    void remove(IZTGTableListener *listener) { m_listeners.remove(listener); }

    void notifyStatus(ZTGTableStatus status)
    {
        ListenerList<IZTGTableListener>::Snapshot snapshot;
        m_listeners.getSnapshot(snapshot);
        for (const Ref<IZTGTableListener> &listener : snapshot)
            listener->onStatusChanged(status);
    }

private:
    ListenerList<IZTGTableListener> m_listeners;
};

} // namespace ztg
