/*
 * Holds requests waiting with a time-out in a hash map and hands the overdue ones to the caller.
 * Each change happens under m_mutex and ends by storing the new size in m_count, which lets
 * takeExpired leave an empty map without locking. References that leave the map move into a local
 * declared before the guard; locals are destroyed in reverse order, so the lock is gone before a
 * request's destructor can run.
 */
#include "session/TimedRequestMap.h"

#include <utility>

namespace ztg {

void TimedRequestMap::insert(BaseRequest *request)
{
    if (!request)
        return;
    Ref<BaseRequest> held = Ref<BaseRequest>::share(request);
    platform::MutexGuard guard(m_mutex);
    m_requests.try_emplace(request, std::move(held)); // held is released after the guard when already there
    m_count.store(m_requests.size(), std::memory_order_release);
}

bool TimedRequestMap::erase(IZTGRequest *request)
{
    Ref<BaseRequest> removed;
    platform::MutexGuard guard(m_mutex);
    const auto found = m_requests.find(request);
    if (found == m_requests.end())
        return false;
    removed = std::move(found->second);
    m_requests.erase(found);
    m_count.store(m_requests.size(), std::memory_order_release);
    return true;
}

std::vector<Ref<BaseRequest>> TimedRequestMap::takeExpired(double serverTime)
{
    std::vector<Ref<BaseRequest>> expired;
    // Every push asks, and mostly nothing waits: that answer needs no lock. A request
    // inserted meanwhile has not yet expired.
    if (m_count.load(std::memory_order_acquire) == 0)
        return expired;
    platform::MutexGuard guard(m_mutex);
    for (auto entry = m_requests.begin(); entry != m_requests.end();) {
        if (entry->second->timeout().isExpired(serverTime)) {
            // The reference is moved out before the node is erased, and erase returns the next
            // entry, so the walk goes on over valid iterators only.
            expired.push_back(std::move(entry->second));
            entry = m_requests.erase(entry);
        } else {
            ++entry;
        }
    }
    m_count.store(m_requests.size(), std::memory_order_release);
    return expired;
}

void TimedRequestMap::clear()
{
    std::unordered_map<IZTGRequest *, Ref<BaseRequest>> removed;
    platform::MutexGuard guard(m_mutex);
    removed.swap(m_requests);
    m_count.store(0, std::memory_order_release);
}

bool TimedRequestMap::contains(IZTGRequest *request) const
{
    platform::MutexGuard guard(m_mutex);
    return m_requests.count(request) != 0;
}

std::size_t TimedRequestMap::size() const
{
    platform::MutexGuard guard(m_mutex);
    return m_requests.size();
}

} // namespace ztg
