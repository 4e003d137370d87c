#pragma once
// The session's requests sent with a time-out that neither an answer nor a time-out
// report has removed yet, keyed by the request's address. The map holds one reference
// on each request, taken on insertion and given back when the request leaves (erase,
// takeExpired, clear), so an entry stays valid for whoever walks the map.
// Threads: sending threads insert, the transport's callback thread erases and takes the
// expired ones, the session's reset clears; m_mutex guards m_requests, held only for
// the map operation itself. References leave outside the lock. takeExpired of an empty
// map takes no lock.
#include "IZTGRequest.h"
#include "common/Ref.h"
#include "platform/Mutex.h"
#include "protocols/requests/BaseRequest.h"

#include <atomic>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace ztg {

class TimedRequestMap
{
public:
    TimedRequestMap() = default;
    TimedRequestMap(const TimedRequestMap &) = delete;
    TimedRequestMap &operator=(const TimedRequestMap &) = delete;

    /// Takes a reference on request; a request already in the map keeps its one entry.
    /// Null is ignored.
    void insert(BaseRequest *request);
    /// Removes request and gives its reference back; false when it is not in the map.
    bool erase(IZTGRequest *request);
    /// Removes every request whose time-out has passed at serverTime
    /// (RequestTimeout::isExpired) and returns them with the map's references.
    std::vector<Ref<BaseRequest>> takeExpired(double serverTime);
    /// Removes every request (the session's reset).
    void clear();

    bool contains(IZTGRequest *request) const;
    std::size_t size() const;

private:
    mutable platform::Mutex m_mutex;
    std::unordered_map<IZTGRequest *, Ref<BaseRequest>> m_requests; // guarded by m_mutex
    std::atomic<std::size_t> m_count{0}; // m_requests.size(), written under m_mutex
};

} // namespace ztg
