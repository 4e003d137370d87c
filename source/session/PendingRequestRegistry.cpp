#include "session/PendingRequestRegistry.h"

#include <string_view>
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
        const std::string_view id = request->getRequestID();
        m_entries.emplace_hint(m_entries.upper_bound(id), id, Ref<IZTGRequest>::share(request));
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
    const std::string_view id = requestId;
    platform::MutexGuard guard(m_mutex);
    const auto found = m_entries.lower_bound(id); // the earliest of an equal id
    if (found == m_entries.end() || found->first != id)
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
        auto [entry, end] = m_entries.equal_range(std::string_view(request->getRequestID()));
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
    return m_entries.find(std::string_view(requestId)) != m_entries.end();
}

std::size_t PendingRequestRegistry::size() const
{
    platform::MutexGuard guard(m_mutex);
    return m_entries.size();
}

} // namespace ztg
