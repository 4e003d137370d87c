/*
 * Sends every create, fill and get call through one template, forward, which finds the current
 * login's factory and runs a small lambda on it. The lambdas capture their arguments by reference,
 * which works because forward runs them before it returns and stores none. Results go back
 * unchanged, so a null can come from the login's factory as well as from having no login.
 */
#include "protocols/factories/RequestFactoryFromSession.h"

#include <mutex>

namespace ztg {

void RequestFactoryFromSession::detachSession()
{
    // Calling this from inside a forwarded operation would ask for the exclusive lock while the
    // same thread holds the shared one, which std::shared_mutex does not allow.
    std::unique_lock guard(m_sessionLock);
    m_source = nullptr;
}

// R stands only in the return type and cannot be deduced, so each caller names it.
template <class R, class Operation>
R RequestFactoryFromSession::forward(Operation operation)
{
    // Declared before the factory reference and so destroyed after it: the reference is given back
    // while the lock is still held.
    std::shared_lock guard(m_sessionLock);
    // R() is null for the pointer types and a valid void expression for the fill call, so one
    // template serves both.
    if (!m_source)
        return R();
    // Asked anew on every call, so two calls in a row reach different factories when a login falls
    // between them.
    const Ref<RequestFactoryBase> factory = m_source->currentRequestFactory();
    if (!factory)
        return R();
    return operation(*factory);
}

IZTGTimeframeCollection *RequestFactoryFromSession::getTimeFrameCollection()
{
    return forward<IZTGTimeframeCollection *>([](RequestFactoryBase &f) { return f.getTimeFrameCollection(); });
}

IZTGRequest *RequestFactoryFromSession::createMarketDataSnapshotRequest(const char *instrument,
                                                                        IZTGTimeframe *timeframe, int maxItems)
{
    return forward<IZTGRequest *>(
        [&](RequestFactoryBase &f) { return f.createMarketDataSnapshotRequest(instrument, timeframe, maxItems); });
}

void RequestFactoryFromSession::fillMarketDataSnapshotRequestTime(IZTGRequest *request, DATE dateFrom, DATE dateTo,
                                                                  bool includeWeekends, int candleOpenPriceMode)
{
    // With no login the lambda does not run and the request stays as it was.
    forward<void>([&](RequestFactoryBase &f) {
        f.fillMarketDataSnapshotRequestTime(request, dateFrom, dateTo, includeWeekends, candleOpenPriceMode);
    });
}

IZTGRequest *RequestFactoryFromSession::createSendMailRequest(IZTGMessageTableRow *messageRow)
{
    // A null row is not caught here: the login's factory refuses it and records the text, while
    // without a login the row is not looked at.
    return forward<IZTGRequest *>([&](RequestFactoryBase &f) { return f.createSendMailRequest(messageRow); });
}

IZTGRequest *RequestFactoryFromSession::createRefreshTableRequest(ZTGTableType table)
{
    return forward<IZTGRequest *>([&](RequestFactoryBase &f) { return f.createRefreshTableRequest(table); });
}

IZTGRequest *RequestFactoryFromSession::createRefreshTableRequestByAccount(ZTGTableType table, const char *accountID)
{
    return forward<IZTGRequest *>(
        [&](RequestFactoryBase &f) { return f.createRefreshTableRequestByAccount(table, accountID); });
}

IZTGRequest *RequestFactoryFromSession::createOrderRequest(IZTGValueMap *parameters)
{
    return forward<IZTGRequest *>([&](RequestFactoryBase &f) { return f.createOrderRequest(parameters); });
}

IZTGValueMap *RequestFactoryFromSession::createValueMap()
{
    return forward<IZTGValueMap *>([](RequestFactoryBase &f) { return f.createValueMap(); });
}

const char *RequestFactoryFromSession::getLastError()
{
    // Without a login this is a null pointer, not the "" of a factory that has had no failure.
    // Otherwise the text outlives the reference dropped on return, because it is the thread's copy
    // and not the factory's member.
    return forward<const char *>([](RequestFactoryBase &f) { return f.getLastError(); });
}

IZTGRequest *RequestFactoryFromSession::createRefreshTableRequestByLogin(ZTGTableType table, const char *login)
{
    return forward<IZTGRequest *>([&](RequestFactoryBase &f) { return f.createRefreshTableRequestByLogin(table, login); });
}

IZTGRequest *RequestFactoryFromSession::createDealerOrderRequest(IZTGValueMap *parameters)
{
    return forward<IZTGRequest *>([&](RequestFactoryBase &f) { return f.createDealerOrderRequest(parameters); });
}

IZTGRequest *RequestFactoryFromSession::createCommandRequestByAccounts(int commandCode, IAccountIdsIterator *accounts)
{
    return forward<IZTGRequest *>(
        [&](RequestFactoryBase &f) { return f.createCommandRequestByAccounts(commandCode, accounts); });
}

IZTGRequest *RequestFactoryFromSession::createCommandRequestByAccount(int commandCode, const char *accountID)
{
    return forward<IZTGRequest *>(
        [&](RequestFactoryBase &f) { return f.createCommandRequestByAccount(commandCode, accountID); });
}

IZTGRequest *RequestFactoryFromSession::createCommandRequestByLogin(int commandCode, const char *login)
{
    return forward<IZTGRequest *>([&](RequestFactoryBase &f) { return f.createCommandRequestByLogin(commandCode, login); });
}

} // namespace ztg
