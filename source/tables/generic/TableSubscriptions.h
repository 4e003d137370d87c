#pragma once
// The connections a table makes for its listeners: the host's update listeners on the
// processor's three events, and the each-row listeners of forEachRow on the row store's
// each-row event. All of them stand in the row store's receiver list; each holds one
// reference on its listener until it is disconnected or the table ends.
//
// Lock: the subscription mutex serialises every connect and disconnect, and nothing else;
// the events fire without it.
#include "IZTGTableListener.h"
#include "common/Ref.h"
#include "common/containers/RowStoreEvents.h"
#include "platform/Mutex.h"
#include "tables/processors/TableEventsProcessor.h"

#include <vector>

namespace ztg {

class TableSubscriptions
{
public:
    TableSubscriptions(RowStoreEvents &store, TableEventsProcessor *processor);
    /// Disconnects the processor and every listener, and releases the listeners.
    ~TableSubscriptions();
    TableSubscriptions(const TableSubscriptions &) = delete;
    TableSubscriptions &operator=(const TableSubscriptions &) = delete;

    /// Insert, Update or Delete: connects the listener's operation of that kind; any other
    /// type does nothing and keeps no reference.
    void subscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener);
    /// Undoes one subscribeUpdate of the type; nothing when none is connected.
    void unsubscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener);

    void connectEachRowListener(IZTGEachRowListener *listener);
    void disconnectEachRowListener(IZTGEachRowListener *listener);

private:
    using ListenerMethod = void (IZTGTableListener::*)(const char *, IZTGRow *);

    // The processor's event and the listener operation of an update type; false for any
    // other type.
    bool eventOf(ZTGTableUpdateType type, TableEventsProcessor::RowEvent *&event, ListenerMethod &method) const;
    void connectProcessor();
    void disconnectProcessor();

    RowStoreEvents &m_store;
    TableEventsProcessor *const m_processor;
    platform::Mutex m_mutex;
    std::vector<Ref<IZTGTableListener>> m_updateListeners; // guarded by m_mutex
    std::vector<Ref<IZTGEachRowListener>> m_eachRowListeners; // guarded by m_mutex
};

} // namespace ztg
