#pragma once
// Keeps one account's table manager current from the server's pushes: an account, order,
// trade or closed-trade item whose AccountID is the manager's account goes to the
// manager's table of that kind (a copy of the row: the session-wide table holds the
// pushed row itself), between one Started and one Finished of the manager's update-batch
// listeners. Every other item is left to the session-wide manager, which keeps the
// offers and messages this manager shares with it.
//
// Ownership: the manager owns it and subscribes it to the session's response listeners;
// detach (called by the manager before it goes) makes it apply nothing more.
// Threads: messages arrive on the receive thread, one at a time.
#include "IZTGResponseListener.h"
#include "common/ThreadSafeAddRef.h"
#include "tables/manager/TableUpdateItems.h"

#include <atomic>
#include <string>

namespace ztg {

class TableManagerByAccount;

class ByAccountTablesUpdatesListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    explicit ByAccountTablesUpdatesListener(TableManagerByAccount &manager) : m_manager(&manager) {}

    void detach() { m_manager.store(nullptr, std::memory_order_release); }

    void onRequestCompleted(const char *, IZTGResponse *) override {}
    void onRequestFailed(const char *, const char *) override {}
    void onTablesUpdates(IZTGResponse *response) override;

    /// Applies the items of the account (see above).
    void applyTablesUpdates(TableUpdateItems &items);

private:
    ~ByAccountTablesUpdatesListener() override = default;

    std::atomic<TableManagerByAccount *> m_manager;
};

} // namespace ztg
