#pragma once
// The all-tables event queues a manager made for the host: each queue's receiver hears
// the rows added, changed and deleted in every one of the manager's tables and the bounds
// of each batch of server updates. A queue stays until the host releases it through the
// manager; the ones still there when the manager goes are unsubscribed and freed then.
//
// Lock: m_mutex guards the list only; subscribing, unsubscribing and destroying a queue
// happen outside it.
#include "common/Ref.h"
#include "common/queues/ConcurrentQueue.h"
#include "platform/Mutex.h"
#include "protocols/desk/ICommonTableManager.h"
#include "tables/generic/QueueReceivers.h"

#include <memory>
#include <vector>

namespace ztg {

class ManagerEventQueues
{
public:
    /// manager: the owner, which outlives this.
    explicit ManagerEventQueues(ICommonTableManager &manager) noexcept : m_manager(manager) {}
    ~ManagerEventQueues() { releaseAll(); }
    ManagerEventQueues(const ManagerEventQueues &) = delete;
    ManagerEventQueues &operator=(const ManagerEventQueues &) = delete;

    IZTGAllEventQueue *create(bool copyRows);
    /// Nothing for a queue this list does not hold.
    void release(IZTGAllEventQueue *queue);
    /// Every queue the host left; the manager calls it while its tables are all there.
    void releaseAll();

private:
    struct Entry
    {
        std::unique_ptr<AllEventQueue> queue;
        Ref<AllQueueReceiver> receiver;
    };

    /// subscribe: whether the receiver joins (true) or leaves the tables' events.
    void forEachTable(IZTGTableListener *receiver, bool subscribe);
    void unsubscribe(Entry &entry);

    ICommonTableManager &m_manager;
    platform::Mutex m_mutex;
    std::vector<Entry> m_entries; // guarded by m_mutex
};

} // namespace ztg
