#pragma once
// A stand-alone status with status listeners, for the tables that are not row tables.
// It lives inside its owner: addRef and release do nothing. The owner sets the status;
// setStatus tells the listeners of a change on a snapshot, outside the list's lock.
// Threads: any thread; the status is atomic and the listener list guards itself.
#include "common/ListenerList.h"
#include "tables/manager/ITableStatusProvider.h"

#include <atomic>

namespace ztg {

class TableStatusHolder final : public ITableStatusProvider
{
public:
    void subscribeStatus(IZTGTableListener *listener) override { m_listeners.add(listener); }
    void unsubscribeStatus(IZTGTableListener *listener) override { m_listeners.remove(listener); }
    ZTGTableStatus getStatus() override { return m_status.load(std::memory_order_acquire); }
    int addRef() override { return 1; }
    int release() override { return 1; }

    /// Stores the status; a change is told to every listener. Whether it changed: of two
    /// threads setting one status, only one is told true.
    bool setStatus(ZTGTableStatus status)
    {
        if (m_status.exchange(status, std::memory_order_acq_rel) == status)
            return false;
        ListenerList<IZTGTableListener>::Snapshot snapshot;
        m_listeners.getSnapshot(snapshot);
        for (const Ref<IZTGTableListener> &listener : snapshot)
            listener->onStatusChanged(status);
        return true;
    }

private:
    std::atomic<ZTGTableStatus> m_status{Initial};
    ListenerList<IZTGTableListener> m_listeners;
};

} // namespace ztg
