#pragma once
// The table manager's one load status, computed from its status sources: TablesLoadFailed
// as soon as one source is Failed, TablesLoaded when every source is Refreshed (or there
// is none), TablesLoading otherwise. It listens to every source and recomputes on each of
// their status changes; a changed status goes to the host's listener.
//
// Ownership: the manager owns it; each source holds one of its references while it is
// subscribed. The sources are held with one ITableStatusProvider reference each. The
// host's listener is the session's (not owned; it outlives the manager).
// Threads: sources report on any thread. A recalculation and the queueing of its result
// are done under m_mutex; the listener is called outside it, by one thread at a time, in
// the order the statuses were computed. The source list changes only at set-up and at
// destruction.
#include "IZTGTableManagerListener.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "tables/manager/ITableStatusProvider.h"

#include <deque>
#include <vector>

namespace ztg {

class TablesStatusProvider final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    TablesStatusProvider(IZTGTableManagerListener *listener, IZTGTableManager *manager);

    /// Takes a reference on the source and listens to it; the status is not recomputed.
    void addStatusSource(ITableStatusProvider *source);
    /// Stops listening to every source and releases them.
    void clearStatusSources();
    ZTGTableManagerStatus getStatus();
    /// The host's listener the statuses go to (not owned), or null.
    IZTGTableManagerListener *listener() const { return m_listener; }
    void recalculateStatus();

    void onAdded(const char *, IZTGRow *) override {}
    void onChanged(const char *, IZTGRow *) override {}
    void onDeleted(const char *, IZTGRow *) override {}
    void onStatusChanged(ZTGTableStatus) override { recalculateStatus(); }

private:
    ~TablesStatusProvider() override;
    ZTGTableManagerStatus aggregateLocked() const;
    /// Calls the listener with every queued status; run by the thread that set m_delivering.
    void deliverQueued();

    IZTGTableManagerListener *const m_listener;
    IZTGTableManager *const m_manager;

    platform::Mutex m_mutex;
    ZTGTableManagerStatus m_status = TablesLoading;   // guarded by m_mutex
    std::vector<ITableStatusProvider *> m_sources;    // guarded by m_mutex
    std::deque<ZTGTableManagerStatus> m_undelivered;  // guarded by m_mutex
    bool m_delivering = false;                        // guarded by m_mutex
};

} // namespace ztg
