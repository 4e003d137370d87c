#pragma once
// ConcurrentQueue<Item, Listener, Interface>: an event queue behind IZTGUpdateEventQueue
// (Item IZTGRow) or IZTGAllEventQueue (Item IZTGAllEventQueueItem), fed by the receivers
// that a table subscribes to its row events, drained by the host.
//
// push (receivers only, on the thread that applies the table updates) takes the queue's
// references (QueueEntries.h), queues the entry while no more than 1,024 are queued, and
// then fires the item-pushed event to the subscribed listeners outside the item store's
// mutex, holding its own reference on what it fires. A refused push gives back what it
// took; refusals are counted, and each run of them (until a push is accepted again) is
// logged once.
//
// Lifetime: the creator destroys the queue after it has unsubscribed the receiver. The
// destruction refuses pushes, wakes every waiting take (false, no item), waits until no
// take is inside, releases every queued entry and then every subscription (with the
// listener's reference). No call may start once the destruction has begun.
// Locks: the item store's mutex (BlockingQueue) guards only the items; subscriptions and
// the fire take the constructing thread's event lock.
#include "IZTGEventQueue.h"
#include "common/ListenerList.h"
#include "common/Logging.h"
#include "common/events/ConnectionList.h"
#include "common/events/Event.h"
#include "common/queues/BlockingQueue.h"
#include "common/queues/QueueEntries.h"
#include "common/queues/RowCloner.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ztg {

template <class Item, class Listener, class Interface>
class ConcurrentQueue final : public Interface
{
    using Entries = QueueEntries<Item>;

public:
    using Entry = typename Entries::Entry;

    static constexpr std::chrono::milliseconds kCancelPollInterval{10};

    /// tableType: the table's ZTGTableType, -1 for all tables; updateType: the row
    /// queue's ZTGTableUpdateType, -1 for an all-events queue. cloneRow is needed only
    /// when copyRows is set (without it, every push is refused).
    ConcurrentQueue(int tableType, int updateType, bool copyRows, RowCloner cloneRow)
        : m_tableType(tableType), m_updateType(updateType), m_copyRows(copyRows), m_cloneRow(cloneRow)
    {
    }

    ~ConcurrentQueue()
    {
        m_closing.store(true, std::memory_order_release);
        releaseAll(m_items.stop());
    }

    ConcurrentQueue(const ConcurrentQueue &) = delete;
    ConcurrentQueue &operator=(const ConcurrentQueue &) = delete;

    /// True when the entry was queued. A row queue takes a reference (or a copy) of its
    /// own; an all-events queue takes over the item's reference only when it returns true.
    bool push(Entry *item)
    {
        if (!item || m_closing.load(std::memory_order_acquire))
            return false;
        IZTGRow *const originalRow = Entries::rowOf(item);
        Entry *entry = Entries::take(item, m_copyRows, m_tableType, m_cloneRow);
        if (!entry)
            return refused(true);
        Entries::addFireHold(entry);
        const typename BlockingQueue<Entry>::Pushed pushed = m_items.push(entry);
        if (pushed != BlockingQueue<Entry>::Pushed::Accepted) {
            Entries::releaseFireHold(entry);
            Entries::undo(entry, originalRow);
            return refused(pushed == BlockingQueue<Entry>::Pushed::Full);
        }
        m_overflowing.store(false, std::memory_order_relaxed);
        const FireHold hold{entry};
        m_itemPushed.fire(entry);
        return true;
    }

    /// Pushes refused so far because the queue was full or a copy failed.
    uint64_t refusedPushes() const noexcept { return m_refused.load(std::memory_order_relaxed); }

    /// Takes waiting or running right now (a snapshot).
    int takesInside() const { return m_items.takesInside(); }

    bool isEmpty() override { return m_items.isEmpty(); }

    void clear() override { releaseAll(m_items.takeAll()); }

    bool popWait(Item *&item) override
    {
        return takeInto(item, [this](Entry *&entry) { return m_items.pop(entry); });
    }

    void pop(Item *&item) override { popWait(item); }

    void popOrCancel(Item *&item, const bool &flag) override
    {
        takeInto(item, [&](Entry *&entry) {
            return m_items.popWhile(
                entry, [&flag] { return __atomic_load_n(&flag, __ATOMIC_ACQUIRE); }, kCancelPollInterval);
        });
    }

    bool popTimeout(Item *&item, uint32_t milliseconds) override
    {
        return takeInto(item, [&](Entry *&entry) { return m_items.popFor(entry, std::chrono::milliseconds(milliseconds)); });
    }

    void subscribe(Listener *listener) override
    {
        if (!listener)
            return;
        m_subscribers.add(listener);
        m_itemPushed.connect(m_subscriptions, listener, &Listener::onItemPushed);
    }

    void unsubscribe(Listener *listener) override
    {
        if (listener && m_subscriptions.disconnect(m_itemPushed, Cpp::Private::Events::ConnectionTarget::of(
                                                                     listener, &Listener::onItemPushed)))
            m_subscribers.remove(listener);
    }

    int getTableType() override { return m_tableType; }
    int getUpdateType() override { return m_updateType; }

private:
    struct FireHold
    {
        Entry *entry;
        ~FireHold() { Entries::releaseFireHold(entry); }
    };

    template <class Take>
    static bool takeInto(Item *&item, Take take)
    {
        Entry *entry = nullptr;
        const bool got = take(entry);
        item = got ? entry : nullptr;
        return got;
    }

    // Counts and logs a refusal of a queue in use (a closing queue refuses silently).
    bool refused(bool overflow)
    {
        if (!overflow)
            return false;
        const uint64_t count = m_refused.fetch_add(1, std::memory_order_relaxed) + 1;
        if (!m_overflowing.exchange(true, std::memory_order_relaxed))
            logDebug("Event queue (table %d, update type %d) refuses pushes: full, or no copy made (%llu so far)",
                     m_tableType, m_updateType, static_cast<unsigned long long>(count));
        return false;
    }

    static void releaseAll(const typename BlockingQueue<Entry>::Entries &entries)
    {
        for (Entry *entry : entries)
            Entries::release(entry);
    }

    const int m_tableType;
    const int m_updateType;
    const bool m_copyRows;
    const RowCloner m_cloneRow;
    BlockingQueue<Entry> m_items;
    ListenerList<Listener> m_subscribers;     // one reference per subscription
    Cpp::Event<Item *> m_itemPushed;          // destroyed after the subscriptions
    Cpp::Private::Events::ConnectionList m_subscriptions;
    std::atomic<bool> m_closing{false};
    std::atomic<uint64_t> m_refused{0};
    std::atomic<bool> m_overflowing{false}; // a run of refusals was logged
};

using UpdateEventQueue = ConcurrentQueue<IZTGRow, IZTGUpdateEventQueueListener, IZTGUpdateEventQueue>;
using AllEventQueue = ConcurrentQueue<IZTGAllEventQueueItem, IZTGAllEventQueueListener, IZTGAllEventQueue>;

} // namespace ztg
