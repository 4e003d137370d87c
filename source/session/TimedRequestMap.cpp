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
    return true;
}

std::vector<Ref<BaseRequest>> TimedRequestMap::takeExpired(double serverTime)
{
    std::vector<Ref<BaseRequest>> expired;
    platform::MutexGuard guard(m_mutex);
    for (auto entry = m_requests.begin(); entry != m_requests.end();) {
        if (entry->second->timeout().isExpired(serverTime)) {
            expired.push_back(std::move(entry->second));
            entry = m_requests.erase(entry);
        } else {
            ++entry;
        }
    }
    return expired;
}

void TimedRequestMap::clear()
{
    std::unordered_map<IZTGRequest *, Ref<BaseRequest>> removed;
    platform::MutexGuard guard(m_mutex);
    removed.swap(m_requests);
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
