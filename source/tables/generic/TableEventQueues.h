#pragma once
// The event queues one table made, each with the receiver that feeds it. A queue stays
// until the host releases it through the table that made it; the ones still there when
// the table ends are stopped (waiting takes return with nothing) and freed with it.
//
// Lock: m_mutex guards the list only; subscribing and unsubscribing the receivers (the
// table's subscriptions, the manager's updates-process listeners) and destroying a queue
// happen outside it.
#include "IZTGTable.h"
#include "common/Ref.h"
#include "common/queues/ConcurrentQueue.h"
#include "platform/Mutex.h"
#include "protocols/desk/ICommonTableManager.h"
#include "tables/generic/ManagerLink.h"
#include "tables/generic/QueueEntries.h"
#include "tables/generic/QueueReceivers.h"
#include "tables/generic/TableSubscriptions.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ztg {

class TableEventQueues
{
public:
    TableEventQueues(ZTGTableType tableType, TableSubscriptions &subscriptions, Ref<ManagerLink> manager) noexcept
        : m_tableType(tableType), m_subscriptions(subscriptions), m_manager(std::move(manager))
    {
    }
    /// Releases every queue the host left.
    ~TableEventQueues();
    TableEventQueues(const TableEventQueues &) = delete;
    TableEventQueues &operator=(const TableEventQueues &) = delete;

    IZTGUpdateEventQueue *createUpdateEventQueue(ZTGTableUpdateType type, bool copyRows);
    void releaseUpdateEventQueue(IZTGUpdateEventQueue *queue);
    IZTGAllEventQueue *createAllEventQueue(bool copyRows);
    void releaseAllEventQueue(IZTGAllEventQueue *queue);

private:
    struct UpdateQueue
    {
        std::unique_ptr<UpdateEventQueue> queue;
        Ref<UpdateQueueReceiver> receiver;
        ZTGTableUpdateType type;
    };
    struct AllQueue
    {
        std::unique_ptr<AllEventQueue> queue;
        Ref<AllQueueReceiver> receiver;
    };

    void unsubscribe(UpdateQueue &entry);
    void unsubscribe(AllQueue &entry);

    // Takes the entry of the queue out of the list, then unsubscribes and destroys it;
    // nothing when the list has none.
    template <class Entry, class Queue>
    void releaseQueue(std::vector<Entry> &list, Queue *queue)
    {
        Entry taken;
        if (takeQueueEntry(m_mutex, list, queue, taken))
            unsubscribe(taken);
    }

    const ZTGTableType m_tableType;
    TableSubscriptions &m_subscriptions;
    const Ref<ManagerLink> m_manager;
    platform::Mutex m_mutex;
    std::vector<UpdateQueue> m_updateQueues; // guarded by m_mutex
    std::vector<AllQueue> m_allQueues;       // guarded by m_mutex
};

} // namespace ztg
