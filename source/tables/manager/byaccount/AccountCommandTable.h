#pragma once
// AccountCommandTable<Table>: a dealer's own copy, for one account, of a table that the
// session-wide manager keeps for the whole login (the instruments or the accounts
// properties), loaded with one command of that account. Its load status lives in a
// holder of its own, which the account's manager watches; the base table's own status
// stays as it is. The load's answer is waited for by the tables' load listener.
//
// Ownership: reference counted, as the base table; the load listener holds one reference
// until the load ends. The manager clears the context before it goes.
// Threads: refresh on any thread; the answer on the receive thread.
#include "common/Ref.h"
#include "tables/manager/TTableResponseListener.h"
#include "tables/manager/TableLoadContext.h"
#include "tables/manager/TableStatusHolder.h"

#include <atomic>
#include <string>

namespace ztg {

/// The session when a load of the context's tables may start now, else null.
TableSession *sessionForAccountLoad(TableLoadContext &context);
/// The protocol's request of that command for one account, or null (no protocol, or
/// one that makes no per-account command).
Ref<IZTGRequest> accountCommandRequest(TableLoadContext &context, int command, const std::string &accountId);

template <class Table>
class AccountCommandTable : public Table
{
public:
    /// What the load listener hands each answer's parse: nothing.
    struct LoadInputs
    {
    };

    AccountCommandTable(int command, std::string accountId, TableLoadContext *context)
        : m_command(command), m_accountId(std::move(accountId)), m_context(context)
    {
    }

    ITableStatusProvider &loadStatus() { return m_loadStatus; }
    void detachContext() { m_context.store(nullptr, std::memory_order_release); }

    /// Asks for the account's records unless a load is under way; nothing without a
    /// session or while it is Disconnecting. No request to send: Failed.
    void refresh()
    {
        TableLoadContext *context = m_context.load(std::memory_order_acquire);
        TableSession *session = context ? sessionForAccountLoad(*context) : nullptr;
        if (!session || !m_loadStatus.setStatus(Refreshing))
            return;
        const Ref<IZTGRequest> request = accountCommandRequest(*context, m_command, m_accountId);
        if (!request) {
            m_loadStatus.setStatus(Failed);
            return;
        }
        using Listener = TTableResponseListener<AccountCommandTable>;
        const Ref<Listener> listener =
            makeRef<Listener>(Ref<AccountCommandTable>::share(this), *session, LoadInputs{});
        listener->addPending(request->getRequestID());
        listener->listen(listener, request);
        session->sendLoadRequest(request.get());
    }

    // ---- The load listener's calls ------------------------------------------------------
    bool parseRefreshAnswer(IZTGResponse *response, const LoadInputs &) { return parseAnswer(response); }
    void enableEventsProcessor(bool) {}
    void markRowsStale() {}
    void purgeStaleRows() {}
    void finishLoad(ZTGTableStatus status)
    {
        onLoadEnded();
        m_loadStatus.setStatus(status);
    }

protected:
    /// The answer's records into the table; false for an answer that is no result set.
    virtual bool parseAnswer(IZTGResponse *response) = 0;
    /// What came is in (the load may still have failed).
    virtual void onLoadEnded() {}

private:
    const int m_command;
    const std::string m_accountId;
    std::atomic<TableLoadContext *> m_context;
    TableStatusHolder m_loadStatus;
};

} // namespace ztg
