/*
 * Requests the account rollover profile from the server, keeps the buy and sell fractions of the
 * answer and reports progress to status listeners. A request is made by buildProfileRequest, sent
 * by requestRolloverProfile and ended by onRequestCompleted or onRequestFailed, both of which
 * claim it through takePending. m_request holds the one pending request and also tells whether a
 * response subscription is already in place. Lookups go through findMarkup and read the map that a
 * successful answer fills. Methods copy what they need under m_mutex and call the session and the
 * listeners after releasing it.
 */
#include "calculators/rollover/ZTGMarkupRolloverProvider.h"

#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/Response.h"
#include "records/resultsets/CResultSetTokenizer.h"

#include <algorithm>
#include <cstring>

namespace ztg {

ZTGMarkupRolloverProvider::ZTGMarkupRolloverProvider(TableSession &session, RequestFactories factories)
    : m_factories(std::move(factories)), m_session(&session)
{
}

// A second call finds a null session and returns early. The request is taken in the same locked
// step as the session, so an answer that arrives afterwards gets null from takePending and changes
// neither markups nor status.
void ZTGMarkupRolloverProvider::detach()
{
    TableSession *session = nullptr;
    Ref<IZTGRequest> pending;
    {
        platform::MutexGuard guard(m_mutex);
        session = std::exchange(m_session, nullptr);
        pending = std::move(m_request);
    }
    if (!session)
        return;
    session->unsubscribeResponse(this);
    if (pending)
        session->forgetLoadRequest(pending.get());
}

// A listener is kept once however often it is added, so a single removal drops it.
void ZTGMarkupRolloverProvider::addStatusListener(ICalculatorStatusListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ZTGMarkupRolloverProvider::removeStatusListener(ICalculatorStatusListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

// The status is stored before the listeners are told, so one that calls getStatus does not see the
// value from before the change. They are called from a copy without the lock, which lets a
// listener add or remove listeners or look up markups during the call.
void ZTGMarkupRolloverProvider::setStatus(int status)
{
    m_status.store(status);
    std::vector<ICalculatorStatusListener *> listeners;
    {
        platform::MutexGuard guard(m_mutex);
        listeners = m_listeners;
    }
    for (ICalculatorStatusListener *listener : listeners)
        listener->onCalculatorStatusChanged(status);
}

void ZTGMarkupRolloverProvider::readDisabledFlag()
{
    TableSession *session = nullptr;
    {
        platform::MutexGuard guard(m_mutex);
        session = m_session;
    }
    const Ref<TradeDesk> desk = session ? Ref<TradeDesk>::adopt(session->getTradeDesk()) : nullptr;
    const auto properties = desk ? Ref<SystemPropertiesStore>::adopt(desk->getSystemProperties()) : nullptr;
    if (!properties)
        return;
    // The match is exact: "y" or "Yes" leaves the markups on, as does a missing property.
    const char *value = properties->findProperty("ARP_DISABLED");
    m_disabled.store(value && std::strcmp(value, "Y") == 0);
}

// The map is emptied before the request goes out; clearing it afterwards could wipe an answer that
// has already come in. Until an answer fills it again, lookups return false.
void ZTGMarkupRolloverProvider::refresh()
{
    readDisabledFlag();
    {
        platform::MutexGuard guard(m_mutex);
        m_markups.clear();
    }
    requestRolloverProfile();
}

// Null when there is no factory, no user name or the created request is not a CommandRequest;
// requestRolloverProfile turns each of these into status Failed.
Ref<IZTGRequest> ZTGMarkupRolloverProvider::buildProfileRequest(TableSession &session)
{
    const Ref<IZTGInternalDealerRequestFactory> factory = m_factories ? m_factories() : nullptr;
    const char *user = session.getUserName();
    if (!factory || !user)
        return nullptr;
    // Adopted before the cast below, so that a request of another kind is released on the early
    // return.
    Ref<IZTGRequest> request =
        Ref<IZTGRequest>::adopt(factory->createCommandRequestByLogin(kRolloverProfileCommand, user));
    auto *command = dynamic_cast<CommandRequest *>(request.get());
    if (!command)
        return nullptr;
    command->setParam("ChangeNo", "0");
    return request;
}

// A new request replaces a pending one. With A pending and B sent, A's id no longer matches in
// takePending, so A's late answer is ignored and B's decides the status.
void ZTGMarkupRolloverProvider::requestRolloverProfile()
{
    setStatus(calculatorStatus::Loading);
    TableSession *session = nullptr;
    {
        platform::MutexGuard guard(m_mutex);
        session = m_session;
    }
    const Ref<IZTGRequest> request = session ? buildProfileRequest(*session) : nullptr;
    if (!request) {
        // The older request is given up too; otherwise its answer could later turn Failed into
        // Ready.
        Ref<IZTGRequest> abandoned;
        {
            platform::MutexGuard guard(m_mutex);
            abandoned = std::move(m_request);
        }
        if (abandoned && session) {
            session->forgetLoadRequest(abandoned.get());
            session->unsubscribeResponse(this);
        }
        setStatus(calculatorStatus::Failed);
        return;
    }
    bool subscribed = false;
    {
        // m_request is set before the request is sent, because the answer may arrive on another
        // thread before sendLoadRequest returns. A request still pending here means the
        // subscription made for it still stands.
        platform::MutexGuard guard(m_mutex);
        subscribed = static_cast<bool>(m_request); // a request before this one is let go
        m_request = request;
    }
    if (!subscribed)
        session->subscribeResponse(this);
    // With the session's request time-out, an unanswered request fails instead of
    // keeping the trading tables waiting.
    session->sendLoadRequest(request.get());
}

// Comparing and taking happen under one lock, so if a completion and a failure come for the same
// id, one gets the request and the other gets null. The move leaves m_request empty, which makes
// the next request subscribe again.
Ref<IZTGRequest> ZTGMarkupRolloverProvider::takePending(const char *requestId)
{
    platform::MutexGuard guard(m_mutex);
    const char *pendingId = m_request ? m_request->getRequestID() : nullptr;
    if (!requestId || !pendingId || std::strcmp(pendingId, requestId) != 0)
        return nullptr;
    return std::move(m_request);
}

void ZTGMarkupRolloverProvider::onRequestCompleted(const char *requestId, IZTGResponse *response)
{
    auto *own = dynamic_cast<Response *>(response);
    if (!own || own->getType() != CommandResponse)
        return;
    const Ref<IZTGRequest> request = takePending(requestId);
    if (!request)
        return;
    std::vector<RolloverProfileRow> rows;
    // The result code is read after the whole answer has been tokenized, so the rows wait in a
    // local vector and reach the map only on code 0.
    GetAccountRolloverProfileCommandProcessor processor([&rows](const RolloverProfileRow &row) { rows.push_back(row); });
    CResultSetTokenizer tokenizer(own->getData().c_str());
    tokenizer.tokenize(&processor);
    const bool succeeded = processor.getResultCode() == 0;
    TableSession *session = nullptr;
    {
        platform::MutexGuard guard(m_mutex);
        session = m_session;
        if (succeeded)
            for (const RolloverProfileRow &row : rows)
                m_markups[row.profileId][row.offerId] = {row.buyFraction, row.sellFraction};
    }
    if (session) {
        session->forgetLoadRequest(request.get());
        session->unsubscribeResponse(this);
    }
    // Reported last, so that a listener reading markups during the call finds the new rows.
    setStatus(succeeded ? calculatorStatus::Ready : calculatorStatus::Failed);
}

// The markups already stored stay as they are; only the status changes.
void ZTGMarkupRolloverProvider::onRequestFailed(const char *requestId, const char *)
{
    const Ref<IZTGRequest> request = takePending(requestId);
    if (!request)
        return;
    TableSession *session = nullptr;
    {
        platform::MutexGuard guard(m_mutex);
        session = m_session;
    }
    if (session) {
        session->forgetLoadRequest(request.get());
        session->unsubscribeResponse(this);
    }
    setStatus(calculatorStatus::Failed);
}

bool ZTGMarkupRolloverProvider::findMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, bool buy, double *fraction)
{
    if (!account || !offer || !fraction)
        return false;
    const char *profile = account->getARPID();
    const char *offerId = offer->getOfferID();
    platform::MutexGuard guard(m_mutex);
    // A null id is replaced before the search, since building a std::string key from a null
    // pointer is undefined.
    const auto byProfile = m_markups.find(profile ? profile : "");
    if (byProfile == m_markups.end())
        return false;
    const auto found = byProfile->second.find(offerId ? offerId : "");
    if (found == byProfile->second.end())
        return false;
    *fraction = buy ? found->second.first : found->second.second;
    return true;
}

bool ZTGMarkupRolloverProvider::getBuyMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, double *fraction)
{
    return findMarkup(account, offer, true, fraction);
}

bool ZTGMarkupRolloverProvider::getSellMarkup(IZTGAccountRow *account, IZTGOfferRow *offer, double *fraction)
{
    return findMarkup(account, offer, false, fraction);
}

} // namespace ztg
