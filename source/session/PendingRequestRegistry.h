#pragma once
// The requests sent and not answered yet, by request id, so that a received answer or
// reject finds the request it belongs to. Only leaves are kept: a request with children
// (a batch) is registered as its children, recursively, since each child is answered on
// its own. Several entries may share an id; a later one goes after the earlier ones and
// take() hands out the earliest. Ids are compared exactly (bytewise).
//
// Ownership: a plain object owned by its listener. Each entry holds one reference on its
// request; take() and takeAll() hand those references to the caller, and destruction
// gives back the ones still held.
// Threads: any thread. m_mutex (re-entrant) guards m_entries; a whole batch is added
// under one hold, so an answer never meets a half-registered batch. References are
// given back outside the lock.
#include "IZTGRequest.h"
#include "common/Ref.h"
#include "platform/Mutex.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ztg {

class PendingRequestRegistry
{
public:
    PendingRequestRegistry() = default;
    PendingRequestRegistry(const PendingRequestRegistry &) = delete;
    PendingRequestRegistry &operator=(const PendingRequestRegistry &) = delete;

    /// Registers request's leaves (the request itself when it has no children). Null is
    /// ignored.
    void add(IZTGRequest *request);
    /// Removes the first entry of exactly this id and hands over its reference; null when
    /// there is none (or requestId is null).
    Ref<IZTGRequest> take(const char *requestId);
    /// Undoes add(request): removes one entry of each of its leaves, found by the object
    /// itself (not by id, so another request of the same id stays). Returns how many
    /// entries left; 0 for null or a request none of whose leaves is pending.
    std::size_t remove(IZTGRequest *request);
    /// remove(request), handing over the references of the entries that left.
    std::vector<Ref<IZTGRequest>> takeLeaves(IZTGRequest *request);
    /// Removes every entry, in id order, handing over their references.
    std::vector<Ref<IZTGRequest>> takeAll();

    /// Whether an entry of exactly this id is pending (false for null).
    bool contains(const char *requestId) const;
    std::size_t size() const;

private:
    // Looked up by the id's text as it is: no string is made for a lookup.
    using Entries = std::multimap<std::string, Ref<IZTGRequest>, std::less<>>;

    /// With m_mutex held.
    void addLocked(IZTGRequest *request);
    void removeLocked(IZTGRequest *request, std::vector<Ref<IZTGRequest>> &removed);

    mutable platform::Mutex m_mutex;
    Entries m_entries; // guarded by m_mutex
};

} // namespace ztg
