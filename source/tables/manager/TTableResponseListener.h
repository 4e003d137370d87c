#pragma once
// The listener of one load of a table: it waits for the answers of the load's request
// ids, rebuilds the table's rows from them (rows not sent again are removed at the end)
// and sets the table Refreshed, or Failed when an answer is rejected, is not a result
// set of the table, or will not come (endListen).
//
// Ownership: it keeps itself (m_self) from start until its load ends, and holds one
// reference on its table; the session's listener list holds another while it listens.
// Threads: the ids are entered by the refreshing thread before the request is sent;
// answers arrive on the receive thread, endListen on the thread that closes the
// connection. m_mutex guards the pending ids and the load's progress; the table is
// written outside it, by one thread at a time (only the thread that takes the last id,
// or the first failure, ends the load).
#include "IZTGRequest.h"
#include "IZTGResponse.h"
#include "IZTGResponseListener.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"
#include "protocols/desk/TableSession.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "tables/IEndListenCallback.h"

#include <set>
#include <string>
#include <utility>

namespace ztg {

template <class Table>
class TTableResponseListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>, public IEndListenCallback
{
public:
    using Inputs = typename Table::LoadInputs;

    TTableResponseListener(Ref<Table> table, TableSession &session, Inputs inputs)
        : m_table(std::move(table)), m_session(session), m_inputs(std::move(inputs))
    {
    }

    /// Called before the request is sent.
    void addPending(const char *requestId)
    {
        platform::MutexGuard guard(m_mutex);
        if (requestId)
            m_pending.insert(requestId);
    }
    /// Subscribes to the session and keeps itself until the load of request ends.
    void listen(Ref<TTableResponseListener> self, Ref<IZTGRequest> request)
    {
        m_request = std::move(request);
        // Nested loads share their container's id: theirs fail by their requests' ids.
        m_requestId = m_request && !isNestedBatch(m_request.get()) ? m_request->getRequestID() : "";
        m_self = std::move(self);
        m_session.subscribeResponse(this);
    }

    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        bool last = false;
        if (!takePending(requestId, last))
            return;
        if (!m_table->parseRefreshAnswer(response, m_inputs)) {
            end(false); // an answer of another kind: the rows are kept, the load fails
            return;
        }
        if (last)
            end(true);
    }

    void onRequestFailed(const char *requestId, const char *) override
    {
        bool last = false;
        if (takePending(requestId, last) || isLoadRequest(requestId))
            end(false);
    }

    void onTablesUpdates(IZTGResponse *) override {}

    /// No answer will come: the load fails, so that a later refresh can run.
    void endListen() override
    {
        {
            platform::MutexGuard guard(m_mutex);
            if (m_ended)
                return;
        }
        end(false);
    }

private:
    ~TTableResponseListener() override = default;

    /// The load's own request (a batch's id is not pending): its failure is its expiry.
    bool isLoadRequest(const char *requestId)
    {
        platform::MutexGuard guard(m_mutex);
        return requestId && !m_ended && !m_requestId.empty() && m_requestId == requestId;
    }

    /// Whether requestId was pending (it no longer is); last: no other id is. The first
    /// answer of the load switches the processor off and marks the rows stale.
    bool takePending(const char *requestId, bool &last)
    {
        bool first = false;
        {
            platform::MutexGuard guard(m_mutex);
            if (!requestId || m_ended || m_pending.erase(requestId) == 0)
                return false;
            last = m_pending.empty();
            first = !m_answered;
            m_answered = true;
        }
        if (first) {
            m_table->enableEventsProcessor(false);
            m_table->markRowsStale();
        }
        return true;
    }

    void end(bool loaded)
    {
        Ref<TTableResponseListener> self;
        {
            platform::MutexGuard guard(m_mutex);
            if (m_ended)
                return;
            m_ended = true;
            m_pending.clear();
            self = std::move(m_self); // released last, after the table is told
        }
        m_session.unsubscribeResponse(this);
        m_session.forgetLoadRequest(m_request.get());
        // On first, so that the rows the answers no longer hold reach the listeners.
        m_table->enableEventsProcessor(true);
        if (loaded)
            m_table->purgeStaleRows();
        m_table->finishLoad(loaded ? Refreshed : Failed);
    }

    const Ref<Table> m_table;
    TableSession &m_session;
    const Inputs m_inputs;

    platform::Mutex m_mutex;
    std::set<std::string> m_pending;   // guarded by m_mutex
    bool m_answered = false;           // guarded by m_mutex
    bool m_ended = false;              // guarded by m_mutex
    Ref<TTableResponseListener> m_self; // guarded by m_mutex
    Ref<IZTGRequest> m_request;          // set before the request is sent
    std::string m_requestId;
};

} // namespace ztg
