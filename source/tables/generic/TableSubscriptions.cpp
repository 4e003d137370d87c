/*
 * Wires listeners to row events in two stages: the processor is connected to the store's added,
 * changed and deleted events, and update listeners are connected to the processor's own events, so
 * a row change reaches them through it. Each-row listeners bypass the processor and connect to the
 * store directly. The store's receiver list records the connections while two vectors hold the
 * matching references, so both sides have to change together under the mutex.
 */
#include "tables/generic/TableSubscriptions.h"

#include <algorithm>

namespace ztg {

using Cpp::Private::Events::ConnectionTarget;

namespace {

// Moves one entry equal to the listener out of the list (null when none).
template <class T>
Ref<T> takeOne(std::vector<Ref<T>> &list, T *listener)
{
    // Compares pointers only. A listener subscribed for Insert and Delete has two equal entries;
    // removing either one leaves the count right, so the type need not be stored.
    const auto found = std::find_if(list.begin(), list.end(), [&](const Ref<T> &held) { return held.get() == listener; });
    if (found == list.end())
        return {};
    // Moved out before the erase, so the reference passes to the caller instead of being dropped
    // here.
    Ref<T> taken = std::move(*found);
    list.erase(found);
    return taken;
}

} // namespace

TableSubscriptions::TableSubscriptions(RowStoreEvents &store, TableEventsProcessor *processor)
    : m_store(store), m_processor(processor)
{
    connectProcessor();
}

TableSubscriptions::~TableSubscriptions()
{
    platform::MutexGuard guard(m_mutex);
    disconnectProcessor();
    // Connections go before the references, so none is left pointing at a listener that the clears
    // below may free.
    m_store.receivers.disconnectAll();
    m_updateListeners.clear();
    m_eachRowListeners.clear();
}

void TableSubscriptions::connectProcessor()
{
    if (!m_processor)
        return;
    platform::MutexGuard guard(m_mutex);
    m_store.added.connect(m_store.receivers, m_processor, &TableEventsProcessor::onAdded);
    m_store.changed.connect(m_store.receivers, m_processor, &TableEventsProcessor::onChanged);
    m_store.deleted.connect(m_store.receivers, m_processor, &TableEventsProcessor::onDeleted);
}

// Takes no lock itself: the destructor calls it with m_mutex already held.
void TableSubscriptions::disconnectProcessor()
{
    if (!m_processor)
        return;
    m_store.receivers.disconnect(m_store.added, ConnectionTarget::of(m_processor, &TableEventsProcessor::onAdded));
    m_store.receivers.disconnect(m_store.changed, ConnectionTarget::of(m_processor, &TableEventsProcessor::onChanged));
    m_store.receivers.disconnect(m_store.deleted, ConnectionTarget::of(m_processor, &TableEventsProcessor::onDeleted));
}

// Sets both outputs only when it returns true. Update, for example, gives the processor's changed
// event and onChanged. Without a processor every type gives false, so subscribing and
// unsubscribing do nothing.
bool TableSubscriptions::eventOf(ZTGTableUpdateType type, TableEventsProcessor::RowEvent *&event,
                                 ListenerMethod &method) const
{
    if (!m_processor)
        return false;
    switch (type) {
    case Insert:
        event = &m_processor->addedEvent();
        method = &IZTGTableListener::onAdded;
        return true;
    case Update:
        event = &m_processor->changedEvent();
        method = &IZTGTableListener::onChanged;
        return true;
    case Delete:
        event = &m_processor->deletedEvent();
        method = &IZTGTableListener::onDeleted;
        return true;
    }
    return false;
}

void TableSubscriptions::subscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener)
{
    TableEventsProcessor::RowEvent *event = nullptr;
    ListenerMethod method = nullptr;
    if (!listener || !eventOf(type, event, method))
        return;
    platform::MutexGuard guard(m_mutex);
    // The reference is taken before connecting, because events fire without this mutex and may
    // call the listener at once.
    m_updateListeners.push_back(Ref<IZTGTableListener>::share(listener));
    event->connect(m_store.receivers, listener, method);
}

void TableSubscriptions::unsubscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener)
{
    TableEventsProcessor::RowEvent *event = nullptr;
    ListenerMethod method = nullptr;
    if (!listener || !eventOf(type, event, method))
        return;
    Ref<IZTGTableListener> released; // after the mutex
    platform::MutexGuard guard(m_mutex);
    // A reference is dropped only if a connection was really removed. After a subscription to
    // Insert alone, unsubscribing Delete finds no connection and leaves the Insert reference in
    // place.
    if (m_store.receivers.disconnect(*event, ConnectionTarget::of(listener, method)))
        released = takeOne(m_updateListeners, listener);
}

void TableSubscriptions::connectEachRowListener(IZTGEachRowListener *listener)
{
    if (!listener)
        return;
    platform::MutexGuard guard(m_mutex);
    m_eachRowListeners.push_back(Ref<IZTGEachRowListener>::share(listener));
    m_store.eachRow.connect(m_store.receivers, listener, &IZTGEachRowListener::onEachRow);
}

void TableSubscriptions::disconnectEachRowListener(IZTGEachRowListener *listener)
{
    if (!listener)
        return;
    // Declared before the guard so that it is destroyed after it: if this was the last reference,
    // the listener's destructor runs with the mutex already unlocked.
    Ref<IZTGEachRowListener> released;
    platform::MutexGuard guard(m_mutex);
    if (m_store.receivers.disconnect(m_store.eachRow, ConnectionTarget::of(listener, &IZTGEachRowListener::onEachRow)))
        released = takeOne(m_eachRowListeners, listener);
}

} // namespace ztg
