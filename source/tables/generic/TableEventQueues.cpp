/*
 * Creates and tears down the event queues that a host requests from a table. Creation builds the
 * queue, binds a receiver to it, subscribes the receiver, and lists the pair last; the host gets a
 * plain pointer while the list keeps ownership. Release and destruction first take the entry off
 * the list, then unsubscribe the receiver and free the queue.
 */
#include "tables/generic/TableEventQueues.h"

#include "records/rows/CloneRow.h"


namespace ztg {

namespace {

constexpr ZTGTableUpdateType kRowEventTypes[] = {Insert, Update, Delete};
// Stands in the argument where createUpdateEventQueue passes its type, since an all-event queue is
// not tied to a single one.
constexpr int kNoUpdateType = -1;

} // namespace

TableEventQueues::~TableEventQueues()
{
    std::vector<UpdateQueue> updateQueues;
    std::vector<AllQueue> allQueues;
    {
        // The swap leaves both members empty, so the loops below work on local lists without the
        // lock.
        platform::MutexGuard guard(m_mutex);
        updateQueues.swap(m_updateQueues);
        allQueues.swap(m_allQueues);
    }
    for (UpdateQueue &entry : updateQueues)
        unsubscribe(entry);
    for (AllQueue &entry : allQueues)
        unsubscribe(entry);
}

IZTGUpdateEventQueue *TableEventQueues::createUpdateEventQueue(ZTGTableUpdateType type, bool copyRows)
{
    UpdateQueue entry{std::make_unique<UpdateEventQueue>(m_tableType, type, copyRows, &cloneRow), nullptr, type};
    entry.receiver = makeRef<UpdateQueueReceiver>(*entry.queue);
    m_subscriptions.subscribeUpdate(type, entry.receiver.get());
    // Read before the move below, which leaves entry.queue null.
    UpdateEventQueue *queue = entry.queue.get();
    platform::MutexGuard guard(m_mutex);
    m_updateQueues.push_back(std::move(entry));
    return queue;
}

void TableEventQueues::releaseUpdateEventQueue(IZTGUpdateEventQueue *queue) { releaseQueue(m_updateQueues, queue); }

IZTGAllEventQueue *TableEventQueues::createAllEventQueue(bool copyRows)
{
    AllQueue entry{std::make_unique<AllEventQueue>(m_tableType, kNoUpdateType, copyRows, &cloneRow), nullptr};
    entry.receiver = makeRef<AllQueueReceiver>(*entry.queue);
    // Without a manager the queue is still created and subscribed to row events, but gets no
    // updates-process status.
    if (const HeldManager manager = m_manager->get())
        manager->subscribeUpdatesProcessStatus(entry.receiver.get());
    // The same receiver is subscribed once per type, so unsubscribe has to undo each of the three.
    for (ZTGTableUpdateType type : kRowEventTypes)
        m_subscriptions.subscribeUpdate(type, entry.receiver.get());
    AllEventQueue *queue = entry.queue.get();
    platform::MutexGuard guard(m_mutex);
    m_allQueues.push_back(std::move(entry));
    return queue;
}

void TableEventQueues::releaseAllEventQueue(IZTGAllEventQueue *queue) { releaseQueue(m_allQueues, queue); }

// Before the queue goes: no receiver may push into it once it is destroyed.
void TableEventQueues::unsubscribe(UpdateQueue &entry)
{
    m_subscriptions.unsubscribeUpdate(entry.type, entry.receiver.get());
    entry.queue.reset();
}

void TableEventQueues::unsubscribe(AllQueue &entry)
{
    for (ZTGTableUpdateType type : kRowEventTypes)
        m_subscriptions.unsubscribeUpdate(type, entry.receiver.get());
    if (const HeldManager manager = m_manager->get())
        manager->unsubscribeUpdatesProcessStatus(entry.receiver.get());
    entry.queue.reset();
}

} // namespace ztg
