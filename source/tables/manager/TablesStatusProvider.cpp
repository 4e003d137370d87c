/*
 * Folds the load statuses of several sources into one and reports each change of the result to one
 * listener. A source's status change runs recalculateStatus, which computes under the mutex,
 * queues a changed value and leaves the calls to a single draining thread. getStatus returns the
 * last computed value, so sources just added count only after the next recalculation.
 */
#include "tables/manager/TablesStatusProvider.h"

namespace ztg {

TablesStatusProvider::TablesStatusProvider(IZTGTableManagerListener *listener, IZTGTableManager *manager)
    : m_listener(listener), m_manager(manager)
{
}

TablesStatusProvider::~TablesStatusProvider() { clearStatusSources(); }

void TablesStatusProvider::addStatusSource(ITableStatusProvider *source)
{
    if (!source)
        return;
    source->addRef();
    source->subscribeStatus(this);
    platform::MutexGuard guard(m_mutex);
    m_sources.push_back(source);
}

void TablesStatusProvider::clearStatusSources()
{
    std::vector<ITableStatusProvider *> sources;
    {
        platform::MutexGuard guard(m_mutex);
        // The swap empties the list under the lock, and the sources are then called without it; a
        // second call finds nothing to release.
        sources.swap(m_sources);
    }
    for (ITableStatusProvider *source : sources) {
        source->unsubscribeStatus(this);
        source->release();
    }
}

ZTGTableManagerStatus TablesStatusProvider::getStatus()
{
    platform::MutexGuard guard(m_mutex);
    return m_status;
}

ZTGTableManagerStatus TablesStatusProvider::aggregateLocked() const
{
    // Starts from the result for an empty list. Sources that are Refreshed, Refreshing and Failed,
    // in that order, give TablesLoaded, TablesLoading and then an immediate TablesLoadFailed.
    ZTGTableManagerStatus status = TablesLoaded;
    for (ITableStatusProvider *source : m_sources) {
        switch (source->getStatus()) {
        case Failed:
            return TablesLoadFailed;
        case Initial:
        case Refreshing:
            status = TablesLoading;
            break;
        case Refreshed:
            break;
        }
    }
    return status;
}

void TablesStatusProvider::recalculateStatus()
{
    {
        platform::MutexGuard guard(m_mutex);
        const ZTGTableManagerStatus status = aggregateLocked();
        if (status == m_status)
            return;
        m_status = status;
        if (!m_listener)
            return;
        m_undelivered.push_back(status);
        if (m_delivering)
            return; // the thread delivering takes this one too, in order
        m_delivering = true;
    }
    deliverQueued();
}

void TablesStatusProvider::deliverQueued()
{
    for (;;) {
        ZTGTableManagerStatus status;
        {
            platform::MutexGuard guard(m_mutex);
            // The empty check and the clearing of m_delivering share one hold of the lock.
            // Otherwise a status queued between them would see the flag still set and be left with
            // no thread to deliver it.
            if (m_undelivered.empty()) {
                m_delivering = false;
                return;
            }
            status = m_undelivered.front();
            m_undelivered.pop_front();
        }
        // If the listener's call leads to another recalculation, that status is queued and this
        // loop delivers it next, without nesting.
        m_listener->onStatusChanged(status, m_manager);
    }
}

} // namespace ztg
