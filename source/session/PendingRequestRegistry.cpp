#include "session/PendingRequestRegistry.h"

#include <utility>

namespace ztg {

void PendingRequestRegistry::add(IZTGRequest *request)
{
    if (!request)
        return;
    platform::MutexGuard guard(m_mutex);
    addLocked(request);
}

void PendingRequestRegistry::addLocked(IZTGRequest *request)
{
    const int children = request->getChildrenCount();
    if (children <= 0) {
        // Inserted after the entries of an equal id: answers are matched in sending order.
        m_entries.emplace_hint(m_entries.upper_bound(request->getRequestID()), request->getRequestID(),
                               Ref<IZTGRequest>::share(request));
        return;
    }
    for (int index = 0; index < children; ++index)
        if (const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(index)))
            addLocked(child.get());
}

Ref<IZTGRequest> PendingRequestRegistry::take(const char *requestId)
{
    if (!requestId)
        return nullptr;
    platform::MutexGuard guard(m_mutex);
    const auto found = m_entries.find(requestId);
    if (found == m_entries.end())
        return nullptr;
    Ref<IZTGRequest> request = std::move(found->second);
    m_entries.erase(found);
    return request;
}

std::size_t PendingRequestRegistry::remove(IZTGRequest *request)
{
    return takeLeaves(request).size(); // the references go after the guard
}

std::vector<Ref<IZTGRequest>> PendingRequestRegistry::takeLeaves(IZTGRequest *request)
{
    std::vector<Ref<IZTGRequest>> removed;
    if (!request)
        return removed;
    platform::MutexGuard guard(m_mutex);
    removeLocked(request, removed);
    return removed;
}

void PendingRequestRegistry::removeLocked(IZTGRequest *request, std::vector<Ref<IZTGRequest>> &removed)
{
    const int children = request->getChildrenCount();
    if (children <= 0) {
        auto [entry, end] = m_entries.equal_range(request->getRequestID());
        for (; entry != end; ++entry) {
            if (entry->second.get() == request) {
                removed.push_back(std::move(entry->second));
                m_entries.erase(entry);
                return;
            }
        }
        return;
    }
    for (int index = 0; index < children; ++index)
        if (const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(request->getChildRequest(index)))
            removeLocked(child.get(), removed);
}

std::vector<Ref<IZTGRequest>> PendingRequestRegistry::takeAll()
{
    Entries taken;
    {
        platform::MutexGuard guard(m_mutex);
        taken.swap(m_entries);
    }
    std::vector<Ref<IZTGRequest>> requests;
    requests.reserve(taken.size());
    for (auto &[id, request] : taken)
        requests.push_back(std::move(request));
    return requests;
}

bool PendingRequestRegistry::contains(const char *requestId) const
{
    if (!requestId)
        return false;
    platform::MutexGuard guard(m_mutex);
    return m_entries.find(requestId) != m_entries.end();
}

std::size_t PendingRequestRegistry::size() const
{
    platform::MutexGuard guard(m_mutex);
    return m_entries.size();
}

} // namespace ztg
