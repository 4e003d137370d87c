#pragma once
// Keeps the manager's tables current from the server's pushes: price quotes go to the
// offers table (TablesManager::applyQuotes), and each item of an update
// message goes to its table (Insert, Update or Delete), between one Started and one
// Finished of the manager's update-batch listeners. Items of an unrecognised table or
// kind and of the summary (computed, never pushed) are skipped; a table that was never
// loaded (Initial) takes no item, since its first load brings its state. A closed-trade
// insert first removes the oldest closed trade (smallest CloseTime, the first of equal
// ones) once the table holds the closed-trade history size (a negative size: no limit).
//
// Ownership: the manager owns it and subscribes it to the session's response listeners;
// detach (called by the manager before it goes) makes it apply nothing more.
// Threads: messages arrive on the receive thread, one at a time.
#include "IZTGResponseListener.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "tables/manager/TableUpdateItems.h"

#include <atomic>
#include <functional>
#include <memory>

namespace ztg {

class ResponseReaderFactory;
class TablesManager;

class TablesUpdatesListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    /// The items of a pushed message, or null when it holds no table update.
    using UpdatesReading = std::function<std::unique_ptr<TableUpdateItems>(IZTGResponse *)>;

    explicit TablesUpdatesListener(TablesManager &manager) : m_manager(&manager) {}

    void detach() { m_manager.store(nullptr, std::memory_order_release); }
    /// How a pushed message's items are read; until one is set, the manager reads them
    /// with its protocol's response readers.
    void setUpdatesReading(UpdatesReading reading);

    void onRequestCompleted(const char *, IZTGResponse *) override {}
    void onRequestFailed(const char *, const char *) override {}
    void onTablesUpdates(IZTGResponse *response) override;

    /// The items of a pushed message as this listener reads them, or null.
    std::unique_ptr<TableUpdateItems> readItems(IZTGResponse *response);

    /// Applies every item of one message (see above).
    void applyTablesUpdates(TableUpdateItems &items);
    /// One item; false when it was skipped.
    bool applyItem(TablesManager &manager, int table, int kind, IZTGRow *row);

private:
    ~TablesUpdatesListener() override = default;
    /// readers: the protocol's response readers of the manager (null: none).
    std::unique_ptr<TableUpdateItems> readItems(IZTGResponse *response, ResponseReaderFactory *readers);
    void applyClosedTradeInsert(TablesManager &manager, IZTGRow *row);

    /// The reading set with setUpdatesReading, or null (none set, or an empty one).
    std::shared_ptr<const UpdatesReading> ownReading();

    std::atomic<TablesManager *> m_manager;
    platform::Mutex m_readingMutex;
    std::shared_ptr<const UpdatesReading> m_reading; // guarded by m_readingMutex
    std::atomic<bool> m_readingSet{false};            // once m_reading has been set
};

} // namespace ztg
