#pragma once
// The bodies of the receivers that feed event queues from a table's row events. The
// table wraps each in its table listener (onAdded, onChanged and onDeleted call the push
// below; status changes do nothing) and subscribes it. Neither counts references: the
// table creates, subscribes, unsubscribes and destroys it, before destroying its queue.
#include "IZTGRow.h"
#include "ZTGUpdateTypes.h"
#include "common/queues/AllEventQueueItem.h"
#include "common/queues/ConcurrentQueue.h"

namespace ztg {

class UpdateEventReciever
{
public:
    explicit UpdateEventReciever(UpdateEventQueue &queue) noexcept : m_queue(queue) {}

    /// Queues the row; a refused push is the queue's business.
    void pushRow(IZTGRow *row) { m_queue.push(row); }

    UpdateEventQueue &queue() noexcept { return m_queue; }

private:
    UpdateEventQueue &m_queue;
};

class AllEventReciever
{
public:
    explicit AllEventReciever(AllEventQueue &queue) noexcept : m_queue(queue) {}

    /// Queues an item for the row and the update type; a refused item is destroyed.
    void pushRow(IZTGRow *row, ZTGTableUpdateType type) { push(AllEventQueueItem::forRow(row, type)); }
    /// Queues a status item (no row); the start or the end of a batch of updates.
    void pushStatus(ZTGUpdatesProcessStatus status) { push(AllEventQueueItem::forStatus(status)); }

    AllEventQueue &queue() noexcept { return m_queue; }

private:
    void push(Ref<AllEventQueueItem> item)
    {
        if (m_queue.push(item.get()))
            (void)item.detach(); // the queue took the item's reference
    }

    AllEventQueue &m_queue;
};

} // namespace ztg
