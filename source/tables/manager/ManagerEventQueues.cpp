/*
 * Builds event queues that gather row changes from the manager's tables, and takes them down
 * again. An entry pairs a queue with the receiver that feeds it; creation subscribes the receiver
 * first and lists the entry last, while removal takes the entry off the list before undoing the
 * subscriptions. One loop serves both directions, so the two sets of subscriptions match.
 */
#include "tables/manager/ManagerEventQueues.h"

#include "records/rows/CloneRow.h"
#include "tables/generic/QueueEntries.h"

namespace ztg {
namespace {

constexpr ZTGTableUpdateType kRowEventTypes[] = {Insert, Update, Delete};
constexpr ZTGTableType kTableTypes[] = {Offers, Accounts, Orders, Trades, ClosedTrades, Messages, Summary};
/// The queue of all tables has no table type of its own.
constexpr int kAllTables = -1;
constexpr int kNoUpdateType = -1;

} // namespace

IZTGAllEventQueue *ManagerEventQueues::create(bool copyRows)
{
    Entry entry{std::make_unique<AllEventQueue>(kAllTables, kNoUpdateType, copyRows, &cloneRow), nullptr};
    // The receiver is given the heap object, whose address stays the same when the entry moves
    // into the list.
    entry.receiver = makeRef<AllQueueReceiver>(*entry.queue);
    m_manager.subscribeUpdatesProcessStatus(entry.receiver.get());
    forEachTable(entry.receiver.get(), true);
    // Read before the move below, which leaves entry.queue null.
    AllEventQueue *queue = entry.queue.get();
    platform::MutexGuard guard(m_mutex);
    m_entries.push_back(std::move(entry));
    return queue;
}

void ManagerEventQueues::release(IZTGAllEventQueue *queue)
{
    Entry taken;
    if (takeQueueEntry(m_mutex, m_entries, queue, taken))
        unsubscribe(taken);
}

void ManagerEventQueues::releaseAll()
{
    std::vector<Entry> entries;
    {
        platform::MutexGuard guard(m_mutex);
        // The member list is left empty, so the destructor's call does not free these queues a
        // second time.
        entries.swap(m_entries);
    }
    for (Entry &entry : entries)
        unsubscribe(entry);
}

void ManagerEventQueues::forEachTable(IZTGTableListener *receiver, bool subscribe)
{
    for (ZTGTableType type : kTableTypes) {
        const Ref<IZTGTable> table = Ref<IZTGTable>::adopt(m_manager.getTableByType(type));
        if (!table)
            continue;
        for (ZTGTableUpdateType update : kRowEventTypes) {
            if (subscribe)
                table->subscribeUpdate(update, receiver);
            else
                table->unsubscribeUpdate(update, receiver);
        }
    }
}

// Before the queue goes: no receiver may push into it once it is destroyed.
void ManagerEventQueues::unsubscribe(Entry &entry)
{
    forEachTable(entry.receiver.get(), false);
    m_manager.unsubscribeUpdatesProcessStatus(entry.receiver.get());
    entry.queue.reset();
}

} // namespace ztg
