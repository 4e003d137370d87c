#pragma once
// RequestFactoryFromSession: the one request factory a session hands out. The protocol,
// and with it the real factory, changes at every login; this object stays, and forwards
// every call to the request factory of the session's current login, answering null (or
// doing nothing) while there is none. It adds nothing of its own: no checks, no last
// error (getLastError reports the current login's factory, a new one at every login).
//
// Ownership: the session creates it, keeps the creation reference and hands it out with
// a reference added; the host may keep it across logins and after releasing the session.
// It holds no reference on the session: the session detaches it when it is destroyed,
// after which every call answers null.
// Threads: any thread. m_sessionLock guards m_source: each call holds it shared for the
// whole call, together with a reference on the login's factory taken under the
// session's own lock, so neither a logout nor the session's destruction can free what a
// call is using; detachSession takes it exclusively and so waits for calls under way.
// Lock order: m_sessionLock before the session's locks. A call must not destroy the
// session on its own thread.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/factories/RequestFactoryBase.h"

#include <shared_mutex>

namespace ztg {

/// What the forwarding factory asks of its session.
class CurrentRequestFactorySource
{
public:
    /// The request factory of the current login with a reference, or null.
    virtual Ref<RequestFactoryBase> currentRequestFactory() = 0;

protected:
    ~CurrentRequestFactorySource() = default;
};

class RequestFactoryFromSession final : public TThreadSafeAddRefImpl<IZTGInternalDealerRequestFactory>
{
public:
    explicit RequestFactoryFromSession(CurrentRequestFactorySource *session) : m_source(session) {}

    /// The session is going away: waits for calls under way; later calls answer null.
    void detachSession();

    IZTGTimeframeCollection *getTimeFrameCollection() override;
    IZTGRequest *createMarketDataSnapshotRequest(const char *instrument, IZTGTimeframe *timeframe,
                                                 int maxItems) override;
    void fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo, bool includeWeekends,
                                           int candleOpenPriceMode) override;
    IZTGRequest *createSendMailRequest(IZTGMessageTableRow *messageRow) override;
    IZTGRequest *createRefreshTableRequest(ZTGTableType table) override;
    IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType table, const char *accountID) override;
    IZTGRequest *createOrderRequest(IZTGValueMap *parameters) override;
    IZTGValueMap *createValueMap() override;
    /// The current login factory's text, kept for the calling thread (RequestFactoryBase).
    const char *getLastError() override;
    IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType table, const char *login) override;
    IZTGRequest *createDealerOrderRequest(IZTGValueMap *parameters) override;
    IZTGRequest *createCommandRequestByAccounts(int commandCode, IAccountIdsIterator *accounts) override;
    IZTGRequest *createCommandRequestByAccount(int commandCode, const char *accountID) override;
    IZTGRequest *createCommandRequestByLogin(int commandCode, const char *login) override;

private:
    ~RequestFactoryFromSession() override = default;

    /// Calls operation on the current login's factory, or returns R{} without one.
    template <class R, class Operation>
    R forward(Operation operation);

    std::shared_mutex m_sessionLock;
    CurrentRequestFactorySource *m_source; // guarded by m_sessionLock
};

} // namespace ztg
