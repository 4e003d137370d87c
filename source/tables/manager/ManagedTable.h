#pragma once
// ManagedTable<Generic>: a generic table as the table manager keeps it. It loads itself
// on refresh (one refresh request; a trader's orders and trades account by account, see
// AccountBatchRefresh), takes the rows of its load's answers (RowSink), and tells its
// status listeners of each status change of a load.
//
// Refresh rules: nothing without a session or while it is Disconnecting; nothing while
// the table is Refreshing (two threads asking at once send one request); otherwise
// Refreshing, and Failed at once when no request can be made.
// Threads: refresh on any thread; the load's answers on the receive thread. The context
// pointer is atomic: the manager clears it before it lets the table go.
#include "IZTGResponse.h"
#include "common/Ref.h"
#include "records/parsers/RowSink.h"
#include "tables/generic/GenericTables.h"
#include "tables/manager/RefreshProvider.h"
#include "tables/manager/TTableResponseListener.h"
#include "tables/manager/TableLoadContext.h"

#include <atomic>
#include <string>
#include <vector>

namespace ztg {

/// What a load keeps from its start for its answers: the instruments and markup flags
/// offer rows are made with, and the protocol's readers (an XML protocol answers with
/// documents of its own).
struct TableLoadInputs
{
    Ref<InstrumentsTable> instruments;
    MarkupFlags markup;
    Ref<ResponseReaderFactory> readers;
};

/// The response type of a table's refresh answer; -1 for the summary, which is never
/// asked for.
int refreshResponseType(ZTGTableType type);
/// Parses a refresh answer of that table's type into sink (an offers answer may be the
/// protocol's own document); false for an answer of another type or a document that did
/// not parse.
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<OfferRow> &sink);
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<AccountRow> &sink);
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<OrderRow> &sink);
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<TradeRow> &sink);
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<ClosedTradeRow> &sink);
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<MessageRow> &sink);
bool parseRefreshAnswerInto(IZTGResponse *response, const TableLoadInputs &inputs, RowSink<SummariesRow> &sink);

/// The AccountIDs of the accounts table's rows whose AccountKind is not 38, in row order.
std::vector<std::string> accountsToAskFor(IZTGAccountsTable &accounts);
/// The request of a load account by account: "Command" = command, one child per id
/// (a nested batch from 50); null with the factory's error when it cannot be made.
Ref<IZTGRequest> accountByAccountRequest(IZTGRequestFactory &factory, const char *command,
                                         const std::vector<std::string> &accountIds);
/// The ids that answer it: the children's, or a nested batch's grandchildren's.
std::vector<std::string> answeringIds(IZTGRequest &request);

template <class Generic>
class ManagedTable : public Generic, public RefreshProvider, public RowSink<typename Generic::RowType>
{
public:
    using Row = typename Generic::RowType;
    using LoadInputs = TableLoadInputs;
    using Generic::addRow;

    ManagedTable(ICommonTableManager *manager, TableLoadContext *context) : Generic(manager), m_context(context) {}

    /// The manager is going: no later load reaches it.
    void detachContext() { m_context.store(nullptr, std::memory_order_release); }

    void refresh() override { refreshWithOneRequest(); }

    // RowSink: the rows of a load's answers.
    bool takesReaderRows() const override { return false; }
    void addRow(Ref<Row> row) override { Generic::addRow(row.get()); }

    /// The answer's rows into the table; false for an answer of another table.
    bool parseRefreshAnswer(IZTGResponse *response, const LoadInputs &inputs)
    {
        return parseRefreshAnswerInto(response, inputs, *this);
    }

    /// Stores the status and tells the status listeners.
    virtual void finishLoad(ZTGTableStatus status)
    {
        this->setStatus(status);
        this->notifyStatus(status);
    }

protected:
    TableLoadContext *context() const { return m_context.load(std::memory_order_acquire); }

    /// The session when a load may start now, else null.
    TableSession *sessionForLoad() const
    {
        TableLoadContext *owner = context();
        TableSession *session = owner ? owner->loadSession() : nullptr;
        return session && session->getSessionStatus() != Disconnecting ? session : nullptr;
    }

    /// Refreshing unless the table is already; false when another load holds it.
    bool beginLoad()
    {
        if (!this->claimRefreshing())
            return false;
        finishLoad(Refreshing);
        return true;
    }

    void refreshWithOneRequest()
    {
        TableSession *session = sessionForLoad();
        if (!session || !beginLoad())
            return;
        const Ref<IZTGRequestFactory> factory = context() ? context()->refreshRequestFactory() : nullptr;
        const Ref<IZTGRequest> request =
            Ref<IZTGRequest>::adopt(factory ? this->createRefreshRequest(factory.get()) : nullptr);
        if (!request) {
            finishLoad(Failed);
            return;
        }
        sendLoad(*session, request.get(), {request->getRequestID()});
    }

    /// A trader's load account by account; oneRequestFor (user kind, number of accounts)
    /// says when the one-request load runs instead.
    void refreshAccountByAccount(const char *command, bool (*oneRequestFor)(unsigned, int))
    {
        TableSession *session = sessionForLoad();
        TableLoadContext *owner = context();
        if (!session || !owner)
            return;
        const Ref<TradeDesk> tradeDesk = Ref<TradeDesk>::adopt(session->getTradeDesk());
        if (!tradeDesk)
            return;
        const Ref<IZTGAccountsTable> accounts = owner->loadedAccounts();
        const int count = accounts ? accounts->size() : 0;
        if (oneRequestFor(tradeDesk->getUserKind(), count)) {
            refreshWithOneRequest();
            return;
        }
        if (!beginLoad())
            return;
        const Ref<IZTGRequestFactory> factory = count > 0 ? owner->refreshRequestFactory() : nullptr;
        const std::vector<std::string> ids = factory ? accountsToAskFor(*accounts) : std::vector<std::string>{};
        const Ref<IZTGRequest> request = ids.empty() ? nullptr : accountByAccountRequest(*factory, command, ids);
        if (!request) {
            finishLoad(Failed);
            return;
        }
        sendLoad(*session, request.get(), answeringIds(*request));
    }

    /// Listens for the answers of the ids, then sends the request.
    void sendLoad(TableSession &session, IZTGRequest *request, const std::vector<std::string> &pendingIds)
    {
        using Listener = TTableResponseListener<ManagedTable>;
        TableLoadContext *owner = context();
        LoadInputs inputs;
        if (owner) {
            inputs.instruments = owner->offerInstruments();
            inputs.markup = owner->offerMarkup();
            inputs.readers = owner->protocolReaders();
        }
        const Ref<Listener> listener =
            makeRef<Listener>(Ref<ManagedTable>::share(this), session, std::move(inputs));
        for (const std::string &id : pendingIds)
            listener->addPending(id.c_str());
        listener->listen(listener, Ref<IZTGRequest>::share(request));
        session.sendLoadRequest(request);
    }

private:
    std::atomic<TableLoadContext *> m_context;
};

} // namespace ztg
