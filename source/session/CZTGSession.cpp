/*
 * Runs a user's session from login to shutdown: it builds the objects of each login, sends
 * requests, starts the price and chart logins and takes everything down again. The communicator
 * drives it through the callbacks of makeCallbacks. An opened trading connection yields a protocol
 * provider, a clock, a trade desk and login rules, in that order, and then the table loads and
 * side logins start. The objects of a login are swapped under m_loginMutex, and callers work on
 * counted copies outside it, so a reset on another thread cannot destroy them during use.
 */
#include "session/CZTGSession.h"

#include "common/Logging.h"
#include "protocols/factories/ClosedHistorySize.h"
#include "protocols/factories/ProtocolChoice.h"
#include "protocols/requests/BaseRequest.h"
#include "IZTGTableResponseReaders.h"
#include "records/readers/factory/QelResponseReaderFactory.h"
#include "records/rows/AccountRow.h"
#include "session/CustomerRefusedCommands.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"
#include "session/LoginJob.h"
#include "session/OfferSubscriptionReplay.h"
#include "session/ReportUrl.h"
#include "session/TableManagerInstrumentsTarget.h"
#include "session/UnansweredRequestTexts.h"
#include "transport/ConnectionManagerEx.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

namespace ztg {
namespace {

/// What the session-opened callback tells the communicator: complete, complete with a
/// password change, or completed later by the initial requests' answers.
constexpr int kLoginComplete = 1;
constexpr int kLoginCompleteChangePassword = -1;
constexpr int kLoginPending = 0;
/// A price-feed or chart start: 0 a job started; any other value nothing to wait for.
constexpr int kSideStarted = 0;
constexpr int kSideNotStarted = 6;

/// getReportURL and getSSOToken results.
constexpr int kNoTokenSupport = -1; // getReportURL: no report permission or address
// Failures are negative, which keeps them apart from the lengths that getReportURL and getSSOToken
// return on success.
constexpr int kBufferTooSmall = -2;
constexpr int kNotLoggedIn = -3;
constexpr int kNoTradingConnection = -4;
// An empty token is reported as kNoToken by getSSOToken and as kReportNoToken by getReportURL, so
// the two codes are not interchangeable.
constexpr int kNoToken = -5;
constexpr int kReportNoToken = -6;
constexpr int kNoSessionId = -7;
constexpr int kNoConnectionName = -8;
constexpr int kNoAccountId = -9;
/// The buffer a token needs at most.
constexpr int kMaxTokenLength = 2048;

using transport::ConnectionManagerEx;

} // namespace

// The calculators get the request factory through a lambda rather than as a pointer, because each
// login brings its own: the lookup happens at the time of the call. The lambdas hold a plain this
// and take no reference on the session.
CZTGSession::CZTGSession(UserSessionFactory &connections)
    : m_requestFactory(makeRef<RequestFactoryFromSession>(this)),
      m_calculators(std::make_unique<LoginCalculators>(
          *this, [this]() -> Ref<IZTGInternalDealerRequestFactory> { return currentRequestFactory(); },
          [this] { loadTradingTables(); })),
      m_communicator(std::make_unique<ServerCommunicator>(makeCallbacks(), connections))
{
    // Registered once for the session's whole life, not per login: the calculators outlast a
    // login, and releaseTradeDesk merely stops them.
    m_calculators->addTradingTablesSource(m_commissionSource);
    m_calculators->profileRefresh().addListener(&m_commissionSource);
    // The QEL protocol provider of every login makes its reader factory with this.
    installQelResponseReaders();
}

CZTGSession::~CZTGSession()
{
    // First: a host thread still inside a forwarded call finishes before anything goes.
    m_requestFactory->detachSession();
    m_commissionsProvider->detach();
    m_commissionController->detachSession();
    if (m_communicator)
        m_communicator->getPreListener().setTablesManager(nullptr);
    // Both releases run while the communicator still exists, because releaseLoginObjects has to
    // take the server clock out of its message listener.
    releaseTradeDesk();
    releaseLoginObjects();
    m_communicator.reset(); // stops every job; its reset callback finds nothing left
    {
        platform::MutexGuard guard(m_loginMutex);
        m_tableManagerListener.reset();
    }
}

// Used to tell sessions apart in the log lines. Where pointers are wider than int the upper bits
// are lost, so the number may be negative and is no proof of identity.
int CZTGSession::id() const { return static_cast<int>(reinterpret_cast<std::intptr_t>(this)); }

// The lambdas capture a plain this. What keeps the session alive under them is the counting:
// startLogin's reference is given back by mReleaseOnDisconnect, and the job callbacks add and
// release one of their own.
ServerCommunicatorCallbacks CZTGSession::makeCallbacks()
{
    ServerCommunicatorCallbacks callbacks;
    callbacks.mOnSessionOpened = [this](transport::IUserSession *trading) { return onSessionOpened(trading); };
    callbacks.mOnSessionReset = [this] { onSessionReset(); };
    callbacks.mOnPriceSessionOpened = [this](transport::IUserSession *price) { onPriceSessionOpened(price); };
    callbacks.mOnChartSessionOpened = [this](transport::IUserSession *chart) { onChartSessionOpened(chart); };
    callbacks.mOnTradeSessionReconnected = [this](transport::IUserSession *trading) {
        onTradeSessionReconnected(trading);
    };
    callbacks.mReleaseOnDisconnect = [this] { release(); };
    callbacks.mAddRefOnJobStart = [this] { addRef(); };
    callbacks.mReleaseOnJobEnd = [this] { release(); };
    return callbacks;
}

// ---- Login and logout -------------------------------------------------------------------

template <class Start>
bool CZTGSession::startLogin(Start start)
{
    // A second login during a running one is turned away here, before the reference count is
    // touched.
    if (!getCommunicator() || getCommunicator()->getSessionStatus() != Disconnected)
        return false;
    addRef(); // the login's reference, given back when the status returns to Disconnected
    // The reference is taken before the start, because the login may fail on another thread and
    // return to Disconnected before start() is back; its release would then come ahead of the
    // addRef.
    if (start())
        return true;
    // A login that did not start has no return to Disconnected that would give the reference back,
    // so it goes here.
    release();
    return false;
}

bool CZTGSession::login(const char *user, const char *password, const char *url, const char *connection)
{
    return startLogin([&] { return getCommunicator()->login(user, password, url, connection); });
}

bool CZTGSession::loginWithToken(const char *user, const char *token, const char *url, const char *connection)
{
    return startLogin([&] { return getCommunicator()->loginWithToken(user, token, url, connection); });
}

// Does nothing in SessionLost either. From that status shutdown still ends the login, through
// finishLogout.
void CZTGSession::logout()
{
    if (getCommunicator() && !isStatus({Disconnected, SessionLost}))
        getCommunicator()->logout();
}

void CZTGSession::shutdown()
{
    ServerCommunicator *communicator = getCommunicator();
    if (!communicator)
        return;
    // Finishing the logout gives back the login's reference, which may be the last one. Without
    // this one the store to m_shutDown below would write to a destroyed session.
    const Ref<CZTGSession> keepAlive = Ref<CZTGSession>::share(this);
    if (getSessionStatus() != Disconnected)
        logout();
    if (isLoginJobThread(*communicator)) {
        // The logout job waits for this very job: it ends the login once the callback
        // that called us returns. Waiting for it here would wait for ourselves.
        m_shutDown.store(true, std::memory_order_release);
        return;
    }
    communicator->getPreListener().setTablesManager(nullptr);
    communicator->waitAndDeleteAllSessionsLoginJobs();
    // The wait cuts the logout job off before it reaches Disconnected; the login's
    // reference would never come back. Finish the logout here instead.
    if (getSessionStatus() != Disconnected)
        communicator->finishLogout();
    // From here on the session answers as one without a communicator. The object itself
    // goes with the session: shutdown may run inside a callback of the communicator's own
    // threads, which must not find it destroyed under them.
    m_shutDown.store(true, std::memory_order_release);
}

bool CZTGSession::isLoginJobThread(ServerCommunicator &communicator)
{
    // The shared pointer keeps the job, and with it the handle, alive during the comparison even
    // if the communicator drops the job meanwhile.
    const std::shared_ptr<LoginJob> job = communicator.getLoginJob();
    return job && job->getHandle().isCurrentThread();
}

// ---- Statuses and the login's choices ---------------------------------------------------

bool CZTGSession::isStatus(std::initializer_list<ZTGSessionStatus> statuses)
{
    // Read once, so that the whole list is compared with the same status even while another thread
    // changes it.
    const ZTGSessionStatus now = getSessionStatus();
    for (ZTGSessionStatus status : statuses)
        if (now == status)
            return true;
    return false;
}

ZTGSessionStatus CZTGSession::getSessionStatus()
{
    // A session without a communicator counts as Disconnected, so the methods that check the
    // status refuse by themselves after a shutdown.
    return getCommunicator() ? getCommunicator()->getSessionStatus() : Disconnected;
}

void CZTGSession::subscribeSessionStatus(IZTGSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->subscribeSessionStatus(listener);
}

void CZTGSession::unsubscribeSessionStatus(IZTGSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->unsubscribeSessionStatus(listener);
}

void CZTGSession::subscribeChartSessionStatus(IZTGChartSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->subscribeChartSessionStatus(listener);
}

void CZTGSession::unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener)
{
    if (getCommunicator())
        getCommunicator()->unsubscribeChartSessionStatus(listener);
}

ZTGChartSessionStatus CZTGSession::getChartSessionStatus()
{
    return getCommunicator() ? getCommunicator()->getChartSessionStatus() : ZTGChartSessionStatus::Disconnected;
}

void CZTGSession::setChartSessionMode(int mode)
{
    // Ignored during a login without any notice. The mode is read at the login and again after a
    // reconnect, and both have to find the same value to agree on who completes the session.
    if (getCommunicator() && getSessionStatus() == Disconnected)
        getCommunicator()->setChartSessionMode(mode);
}

int CZTGSession::getChartSessionMode() { return getCommunicator() ? getCommunicator()->getChartSessionMode() : 0; }

void CZTGSession::setPriceUpdateMode(int mode)
{
    // Unlike the chart mode this is passed on in any status. The choice of a price login is made
    // in startSeparateLogins, which starts one for mode 0 alone.
    if (getCommunicator())
        getCommunicator()->setPriceUpdateMode(mode);
}

int CZTGSession::getPriceUpdateMode() { return getCommunicator() ? getCommunicator()->getPriceUpdateMode() : 0; }

IZTGSessionDescriptorCollection *CZTGSession::getTradingSessionDescriptors()
{
    // The reference is detached from its holder, so the caller owns it and has to release it.
    return getCommunicator() ? getCommunicator()->getTradingSessionDescriptors().detach() : nullptr;
}

void CZTGSession::setTradingSession(const char *sessionId, const char *pin)
{
    if (getCommunicator())
        getCommunicator()->setTradingSession(sessionId, pin);
}

void CZTGSession::useTableManager(ZTGTableManagerMode mode, IZTGTableManagerListener *listener)
{
    // The mode and the listener are read when the trading connection opens, so a change during a
    // login is ignored. onSessionReset drops the listener but keeps the mode: a host that wants
    // the listener again has to set it before the next login.
    if (getSessionStatus() != Disconnected)
        return;
    m_tableManagerMode.store(mode);
    Ref<IZTGTableManagerListener> replaced = Ref<IZTGTableManagerListener>::share(listener);
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_tableManagerListener, replaced); // the old one goes after the guard
    }
    // A trade desk still there takes the new mode at once.
    if (const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk()) {
        tradeDesk->tablesManager().setSession(this);
        tradeDesk->tablesManager().setMode(mode);
    }
}

void CZTGSession::subscribeResponse(IZTGResponseListener *listener)
{
    if (getCommunicator())
        getCommunicator()->getMessageListener().responseListeners().add(listener);
}

bool CZTGSession::isRequestPending(const char *requestId)
{
    return getCommunicator() && getCommunicator()->getMessageListener().registry().contains(requestId);
}

void CZTGSession::onAccountRowReplaced(IZTGAccountRow *row, IZTGAccountRow *old)
{
    // Only the accounts table calls this, with its own rows; the letters have no getter, so
    // emptying them here races with no reader.
    auto &account = *static_cast<AccountRow *>(row);
    // Copied into a string because the field is emptied below, after the refresh has been told of
    // the letters.
    const std::string letters(account.data().ProfileChangeLetters.view());
    const char *leverage = row->getLeverageProfileID();
    // A row without a predecessor passes its own leverage profile as the old one too, so no change
    // shows. For example, old A and new B give A and B, while a first row with B gives B and B.
    m_calculators->profileRefresh().onAccountChanged(row, letters, old ? old->getLeverageProfileID() : leverage,
                                                      leverage);
    // Emptied once handled, so that the same letters do not set off another refresh later.
    account.data().ProfileChangeLetters = std::string_view();
}

void CZTGSession::unsubscribeResponse(IZTGResponseListener *listener)
{
    if (getCommunicator())
        getCommunicator()->getMessageListener().responseListeners().remove(listener);
}

// ---- The connection's texts and settings ----------------------------------------------

const char *CZTGSession::getTradeSessionInfo()
{
    const Ref<transport::IUserSession> trading = getCommunicator() ? getCommunicator()->getTradeSession() : nullptr;
    transport::TradingSessionDesc *desc = trading ? trading->getTradingSessionDesc() : nullptr;
    return desc ? desc->getSubID() : nullptr; // the connection's own text, valid while it lives
}

const char *CZTGSession::getSessionID()
{
    const Ref<transport::IUserSession> trading = getCommunicator() ? getCommunicator()->getTradeSession() : nullptr;
    return trading ? trading->getSessionID() : nullptr;
}

const char *CZTGSession::getUserName()
{
    const Ref<LoginData> loginData = getCommunicator() ? getCommunicator()->getLoginData() : nullptr;
    return loginData ? loginData->getUserName() : nullptr; // the login's text, valid until the login ends
}

int CZTGSession::getClosedHistorySize() { return closedHistorySize(); }

bool CZTGSession::setPullingInterval(int milliseconds)
{
    // The call is on the class and not on an object of this session, so the interval is not kept
    // per session. The result is true whatever the value.
    ConnectionManagerEx::setPullingInterval(milliseconds);
    return true;
}

int CZTGSession::getPullingInterval() { return ConnectionManagerEx::getPullingInterval(); }
int CZTGSession::getOriginPullingInterval() { return ConnectionManagerEx::getOriginPullingInterval(); }
int CZTGSession::getMaxPullingInterval() { return ConnectionManagerEx::getMaxPullingInterval(); }

int CZTGSession::getReportURL(char *buffer, int size, const char *accountID, DATE from, DATE till,
                              const char *outputFormat, const char *language)
{
    // Emptied before any check, so each failure return leaves the caller an empty text rather than
    // old content.
    if (buffer && size >= 1)
        buffer[0] = '\0';
    if (!accountID || !*accountID)
        return kNoAccountId;
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    ServerCommunicator *communicator = getCommunicator();
    if (!tradeDesk || !communicator)
        return kNotLoggedIn;
    // Dates in the wrong order are exchanged: from 45010 and till 45000 become 45000 and 45010. A
    // till of 0 is no date to compare with, so from 45010 and till 0 stay as they are.
    if (till != 0 && from > till)
        std::swap(from, till);
    const Ref<PermissionChecker> checker = Ref<PermissionChecker>::adopt(tradeDesk->getPermissionChecker());
    if (!checker)
        return kNotLoggedIn;
    if (!reportPermitted(*checker))
        return kNoTokenSupport;
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk->getSystemProperties());
    if (!properties)
        return kNotLoggedIn;
    const char *base = reportBaseUrl(*properties, tradeDesk->getUserKind());
    if (!base)
        return kNoTokenSupport;
    const Ref<transport::IUserSession> trading = communicator->getTradeSession();
    if (!trading)
        return kNoTradingConnection;
    ReportUrlParts parts;
    parts.baseUrl = base;
    // The token and the session ID exclude each other: a connection with token support puts a
    // token into the address, any other its session ID. When just the length is asked for, the
    // token counts as 2048 characters, so the size returned is usually larger than the final
    // address needs.
    if (trading->isTokenSupported()) {
        // Without a buffer only the length matters: no token is spent on it.
        parts.token = buffer ? communicator->obtainSSOToken() : std::string(kMaxTokenLength, 'a');
        if (parts.token->empty())
            return kReportNoToken;
    } else {
        const char *sessionId = trading->getSessionID();
        if (!sessionId || !*sessionId)
            return kNoSessionId;
        parts.sessionId = sessionId;
    }
    // The ID of the chosen trading session names the connection. If no session was chosen or its
    // ID is empty, the connection name given at the login is used instead.
    transport::TradingSessionDesc *chosen = trading->getTradingSessionDesc();
    parts.connectionName = chosen && *chosen->getSubID() ? chosen->getSubID() : "";
    if (parts.connectionName.empty())
        if (const Ref<LoginData> login = communicator->getLoginData())
            parts.connectionName = login->connection();
    if (parts.connectionName.empty())
        return kNoConnectionName;
    parts.accountId = accountID;
    parts.from = from;
    parts.till = till;
    parts.outputFormat = outputFormat ? outputFormat : "";
    parts.language = language ? language : "";
    parts.nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // With true, a call without a buffer returns the room needed, including the terminator; with a
    // buffer the result is the length without it.
    return copyOut(buildReportUrl(parts), buffer, size, true);
}

int CZTGSession::getSSOToken(char *buffer, int size)
{
    const bool usable = buffer && size >= 1;
    if (usable)
        buffer[0] = '\0';
    ServerCommunicator *communicator = getCommunicator();
    if (!currentTradeDesk() || !communicator)
        return kNotLoggedIn;
    const Ref<transport::IUserSession> trading = communicator->getTradeSession();
    if (!trading)
        return kNoTradingConnection;
    if (!trading->isTokenSupported())
        return kNoTokenSupport;
    // Checked after the connection and the token support, so a caller asking for the size still
    // learns of those failures. No token is obtained for such a call.
    if (!usable)
        return kMaxTokenLength;
    const std::string token = communicator->obtainSSOToken();
    if (token.empty())
        return kNoToken;
    // A buffer of the 2048 characters reported above holds a token of up to 2047, because copyOut
    // needs one place for the terminator.
    return copyOut(token, buffer, size, false);
}

int CZTGSession::copyOut(const std::string &text, char *buffer, int size, bool sizeWhenNoBuffer)
{
    // For a text of 10 characters: no buffer gives 11 if sizeWhenNoBuffer is set, a size of 10
    // gives kBufferTooSmall, and a size of 11 copies 11 bytes and returns 10. Nothing is cut to
    // fit.
    if (!buffer && sizeWhenNoBuffer)
        return static_cast<int>(text.size()) + 1;
    // The test for size < 1 has to come before the cast, which would turn a negative size into a
    // huge one.
    if (!buffer || size < 1 || text.size() >= static_cast<size_t>(size))
        return kBufferTooSmall;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// ---- The login's objects ----------------------------------------------------------------

Ref<IProtocolProvider> CZTGSession::getProtocolProvider() const
{
    // The guard covers the copying of the reference. The caller's copy then keeps the provider
    // alive when a reset or a new login takes it out of the member.
    platform::MutexGuard guard(m_loginMutex);
    return m_protocolProvider;
}

std::shared_ptr<ServerTimeProvider> CZTGSession::getServerTimeProvider() const
{
    platform::MutexGuard guard(m_loginMutex);
    return m_serverTimeProvider;
}

Ref<RequestFactoryBase> CZTGSession::currentRequestFactory()
{
    platform::MutexGuard guard(m_loginMutex);
    // The provider hands out its factory with a reference, which adopt takes over without adding
    // another. Between logins the result is null.
    return m_protocolProvider ? Ref<RequestFactoryBase>::adopt(m_protocolProvider->getRequestFactory()) : nullptr;
}

IZTGRequestFactory *CZTGSession::getDealerRequestFactory()
{
    // The factory is also available in PriceSessionReconnecting, although sendRequest refuses
    // requests in that status.
    if (!isStatus({Connected, PriceSessionReconnecting, ConnectedWithNeedToChangePassword}) || !getProtocolProvider())
        return nullptr;
    // This is the session's own forwarding factory, made in the constructor, and not the one of
    // the current provider. A host may therefore keep it across logins, and the destructor
    // detaches it from the session.
    return m_requestFactory.share();
}

IZTGResponseReaderFactory *CZTGSession::getResponseReaderFactory()
{
    if (!isStatus({Connected, ConnectedWithNeedToChangePassword}))
        return nullptr;
    const Ref<IProtocolProvider> provider = getProtocolProvider();
    // The caller receives the reference that other methods here adopt, so the factory does not
    // depend on the local provider, which goes on return.
    return provider ? provider->getResponseReaderFactory() : nullptr;
}

DATE CZTGSession::getServerTime()
{
    const std::shared_ptr<ServerTimeProvider> clock = getServerTimeProvider();
    // 0 means that there is no login and so no clock.
    return clock ? clock->getServerTime() : 0.0;
}

void CZTGSession::releaseLoginObjects()
{
    Ref<IProtocolProvider> provider;
    std::shared_ptr<ServerTimeProvider> clock;
    {
        // The members are moved out under the guard and dealt with after it, so neither the
        // detaching nor the destructors run while the mutex is held. A second call finds both
        // empty and does nothing.
        platform::MutexGuard guard(m_loginMutex);
        provider = std::move(m_protocolProvider);
        clock = std::move(m_serverTimeProvider);
    }
    if (clock && m_communicator)
        m_communicator->getMessageListener().clearServerClock();
    // Others may still hold the factory after the provider is gone, so it is told to let go of the
    // session.
    if (provider)
        if (Ref<RequestFactoryBase> factory = Ref<RequestFactoryBase>::adopt(provider->getRequestFactory()))
            factory->detachSession();
}

// ---- Sending --------------------------------------------------------------------------

void CZTGSession::sendRequest(IZTGRequest *request)
{
    if (!request)
        return;
    // The method returns nothing, so a refusal reaches the host through the response listeners, as
    // a failed request with the refusal's text.
    if (const char *refusal = sendingRefusal(request)) {
        // Heard once, as every request that leaves no answer to wait for.
        if (ServerCommunicator *communicator = getCommunicator())
            communicator->getMessageListener().notifyRequestFailed(request, refusal);
        return;
    }
    // Stamped and kept before sending, because the answer may arrive on another thread before the
    // send returns; keeping the request afterwards would leave an answered one in the list.
    stampAndKeep(request);
    m_requestSender.sendRequest(request);
}

const char *CZTGSession::sendingRefusal(IZTGRequest *request)
{
    // Returns null when the request may go out, otherwise the text for the listeners. The status
    // comes first, since without a login there is no trade desk to tell the kind of user.
    const ZTGSessionStatus status = getSessionStatus();
    if (status != Connected && status != ConnectedWithNeedToChangePassword) {
        logDebug("\nCZTGSession(%d)::sendRequest(%s) : not sent in status %d", id(), request->getRequestID(),
                 static_cast<int>(status));
        return kNotSentNotConnected;
    }
    if (isRefusedForUserKind(getUserKind(), request)) {
        logDebug("\nCZTGSession(%d)::sendRequest(%s) : not sent, a command refused to this kind of user", id(),
                 request->getRequestID());
        return kNotSentRefusedToUser;
    }
    return nullptr;
}

void CZTGSession::sendLoadRequest(IZTGRequest *request)
{
    // Skips sendingRefusal on purpose: the loads start inside onSessionOpened, before the status
    // becomes Connected, and would all be refused there.
    if (!request)
        return;
    stampAndKeep(request);
    m_requestSender.sendRequest(request);
}

void CZTGSession::forgetLoadRequest(IZTGRequest *request)
{
    // Takes a request out of the timed ones without an answer; the request itself is not touched.
    if (request)
        m_timedRequests.erase(request);
}

void CZTGSession::stampAndKeep(IZTGRequest *request)
{
    // -1 turns time-outs off: the request is neither stamped nor kept. With another value but no
    // clock yet, the stamp is made with time 0.
    const int64_t timeout = m_requestTimeout.load();
    if (timeout == -1)
        return;
    // Only the library's requests carry a time-out; a nested batch is kept as a whole.
    if (BaseRequest *own = ownRequest(request)) {
        const std::shared_ptr<ServerTimeProvider> clock = getServerTimeProvider();
        own->timeout().stamp(static_cast<uint64_t>(timeout), clock ? clock->currentServerTime() : 0.0);
        m_timedRequests.insert(own);
    }
}

void CZTGSession::RequestSender::sendRequest(IZTGRequest *request)
{
    // This is the last step of both sending methods, and replaySubscriptions hands this sender on
    // directly, so requests sent that way are neither checked for the status nor stamped. Without
    // a provider there is no login to send on, and the call ends quietly.
    ServerCommunicator *communicator = m_session.getCommunicator();
    if (!communicator || !request || !m_session.getProtocolProvider())
        return;
    try {
        communicator->sendRequest(request);
    } catch (...) {
        // Nothing may reach the host's thread: the response listeners have heard of the
        // failure, and the request waits for no answer.
        m_session.getTimedRequests().erase(request);
        logDebug("\nCZTGSession(%d)::sendRequest(%s) : sending failed", m_session.id(), request->getRequestID());
    }
}

// ---- The communicator's callbacks -------------------------------------------------------

int CZTGSession::onSessionOpened(transport::IUserSession *trading)
{
    // Each step needs the ones before it: the provider makes the readers, the readers the clock,
    // the provider the trade desk, and the desk the rules. The result tells the communicator
    // whether the login is complete or whether a later call will finish it.
    m_commissionController->setUserSession(trading);
    Ref<IProtocolProvider> provider = createProtocolProvider(trading, this);
    const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider->getResponseReaderFactory());
    auto clock = std::make_shared<ServerTimeProvider>(readers.get());
    // Starts as a copy of the new provider and holds the old one after the swap, or null at a
    // first login. The local provider stays valid for the rest of the method.
    Ref<IProtocolProvider> previous = provider;
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_protocolProvider, previous);
        std::swap(m_serverTimeProvider, clock);
    }
    if (getCommunicator())
        getCommunicator()->getMessageListener().setServerClock(getServerTimeProvider(), &m_timedRequests);
    if (previous) // a provider left from an earlier login lets its factory go
        if (Ref<RequestFactoryBase> factory = Ref<RequestFactoryBase>::adopt(previous->getRequestFactory()))
            factory->detachSession();

    Ref<IZTGTableManagerListener> tableManagerListener;
    {
        platform::MutexGuard guard(m_loginMutex);
        tableManagerListener = m_tableManagerListener;
    }
    auto initializer = std::make_unique<TradeDeskInitializer>(provider, std::move(tableManagerListener));
    Ref<SessionTradeDesk> tradeDesk = initializer->createTradeDesk(trading, getTableManagerMode());
    // No desk yet means that it needs further answers. The initializer then goes on by itself and
    // reports to onTradeDeskBuilt, while this callback returns so that the answers can come in.
    if (!tradeDesk) {
        ServerCommunicator *communicator = getCommunicator();
        if (!communicator)
            return kLoginPending;
        TradeDeskInitializer *started = initializer.get();
        std::unique_ptr<TradeDeskInitializer> replaced;
        {
            // Stored before it starts, because the callback may run before start() returns and
            // onTradeDeskBuilt compares itself with this member. The replaced initializer is
            // destroyed outside the guard, since its destructor waits for an answer under way.
            platform::MutexGuard guard(m_loginMutex);
            replaced = std::exchange(m_initializer, std::move(initializer));
        }
        replaced.reset();
        started->start(*communicator, [this, started](bool success, Ref<SessionTradeDesk> desk,
                                                      const std::string &error) {
            onTradeDeskBuilt(started, success, std::move(desk), error);
        });
        return kLoginPending;
    }
    // Done before the desk goes into m_tradeDesk, where other threads can reach it.
    tradeDesk->readMarketOpen();
    Ref<SessionTradeDesk> replaced = tradeDesk;
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_tradeDesk, replaced);
    }
    setUpTradeDesk(*tradeDesk, *provider);
    buildLoginRules(trading, *tradeDesk, *provider);
    // The loads' answers may come before the communicator takes the connection as the
    // trading one once this returns: the message listener must know it already.
    if (getCommunicator())
        getCommunicator()->getMessageListener().setTradeSession(trading);
    // Comes after setUpTradeDesk, which gives the tables the session, the mode and the provider
    // that the loads work with.
    startTableLoads(*tradeDesk);
    // A price or chart job may complete the login before we return: the rules are in place.
    const bool ready = startSeparateLogins(*tradeDesk);
    // When a price or chart job is to complete the login, the result is pending and that job
    // reports the end instead.
    return ready ? loginResult(*tradeDesk) : kLoginPending;
}

void CZTGSession::onTradeDeskBuilt(const TradeDeskInitializer *initializer, bool success,
                                   Ref<SessionTradeDesk> tradeDesk, const std::string &error)
{
    // The later half of onSessionOpened, for a desk that needed more answers. That method has long
    // returned pending, so the end of the login is reported by failOpenedLogin or
    // finishOpenedLogin and not by a return value.
    ServerCommunicator *communicator = getCommunicator();
    const Ref<IProtocolProvider> provider = getProtocolProvider();
    if (!communicator || !provider)
        return;
    {
        // The pointer serves as an identity and is not dereferenced: when the member holds another
        // initializer or none, the desk belongs to a login that is over and is dropped.
        platform::MutexGuard guard(m_loginMutex);
        if (m_initializer.get() != initializer)
            return; // a reset or a newer login came first
    }
    if (!success || !tradeDesk) {
        communicator->failOpenedLogin(error.c_str());
        return;
    }
    tradeDesk->readMarketOpen();
    Ref<SessionTradeDesk> replaced = tradeDesk;
    {
        platform::MutexGuard guard(m_loginMutex);
        std::swap(m_tradeDesk, replaced);
    }
    setUpTradeDesk(*tradeDesk, *provider);
    buildLoginRules(communicator->getTradeSession().get(), *tradeDesk, *provider);
    startTableLoads(*tradeDesk);
    // We are on the trading connection's callback thread, which a token request of the
    // price or chart login would wait on for its own answer.
    communicator->startSideLoginsJob([this, tradeDesk] {
        // The job holds the desk by a counted reference, so a reset cannot destroy it underneath.
        // When no side login is to be waited for, nobody else would finish the login, so the job
        // does.
        if (startSeparateLogins(*tradeDesk))
            if (ServerCommunicator *current = getCommunicator())
                current->finishOpenedLogin(loginResult(*tradeDesk));
    });
}

bool CZTGSession::startSeparateLogins(SessionTradeDesk &tradeDesk)
{
    ServerCommunicator *communicator = getCommunicator();
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    // True means that the login can complete now. Without a communicator or properties there is
    // nothing to start and so nothing to wait for.
    if (!communicator || !properties)
        return true;
    // Set before the jobs start, because a started job may complete the login itself and needs to
    // know whether a password change is due.
    communicator->setCompletionStatus(loginResult(tradeDesk) == kLoginCompleteChangePassword
                                          ? ConnectedWithNeedToChangePassword
                                          : Connected);
    // Held until both starts have been tried, because a quick price job could otherwise complete
    // the login before it is known whether the chart login has to be waited for as well.
    communicator->holdSideCompletion();
    const int price = communicator->getPriceUpdateMode() == 0
                          ? communicator->startPriceSessionLogin(properties->findProperty("EXT_PRICE_TERMINAL"))
                          : kSideNotStarted;
    const int chartMode = communicator->getChartSessionMode();
    const int chart = chartMode != kChartSessionModeNone
                          ? communicator->startChartSessionLogin(properties->findProperty("EXT_CHART_TERMINAL"))
                          : kSideNotStarted;
    // A started side's job completes the login.
    const bool ready = price != kSideStarted && (chart != kSideStarted || chartMode == kChartSessionModeSeparate);
    // A started price login makes the login wait, and so does a started chart login, except in the
    // separate mode. With price 6 and chart 0 in the separate mode ready is true; with the same
    // results in another mode it is false.
    communicator->releaseSideCompletion(!ready);
    return ready;
}

void CZTGSession::setUpTradeDesk(SessionTradeDesk &tradeDesk, IProtocolProvider &provider)
{
    TablesManager &tables = tradeDesk.tablesManager();
    tables.setSession(this);
    tables.setProfileRefreshController(&m_calculators->profileRefresh());
    tables.setMode(getTableManagerMode());
    tables.setProtocolProvider(&provider);
    // The readers get the tables manager before startTableLoads, so the answers to the loads are
    // read with it in place.
    if (const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory()))
        readers->setTablesManager(&tables);
    if (getCommunicator())
        getCommunicator()->getPreListener().setTablesManager(
            makeRef<TableManagerInstrumentsTarget>(Ref<TablesManager>::share(&tables)), provider.getNonChangedValue());
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    const char *timeZone = properties ? properties->findProperty("BASE_TIME_ZONE") : nullptr;
    // Called even when the property is missing, so that the zone of an earlier login does not stay
    // in the converter, which outlives the login.
    m_timeConverter->setServerTimeZone(timeZone ? timeZone : "");
    Ref<IZTGPipCostCalculator> calculator = createPipCostCalculator(&tradeDesk, getTableManagerMode());
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_pipCostCalculator, calculator); // the old one goes after the guard
}

void CZTGSession::startTableLoads(SessionTradeDesk &tradeDesk)
{
    if (getTableManagerMode() == Yes)
        tradeDesk.tablesManager().onLoginCompleted();
    startCalculators();
}

void CZTGSession::startCalculators()
{
    // The commission rules load with every login; the markups and the trading tables only
    // with the table manager, after the commission rules and the markups have settled.
    if (getTableManagerMode() != Yes) {
        requestCommissions();
        return;
    }
    // The rest of the chain runs by callbacks: the calculators call requestCommissions, and later
    // the lambda given in the constructor, which ends in loadTradingTables.
    m_calculators->start([this] { requestCommissions(); });
}

void CZTGSession::requestCommissions()
{
    m_commissionController->requestCommissions();
    m_commissionController->updateOffersMap();
}

void CZTGSession::loadTradingTables()
{
    // Runs as a late callback, when the login that asked for it may be over, so the desk and the
    // mode are looked up again.
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    if (tradeDesk && getTableManagerMode() == Yes)
        tradeDesk->tablesManager().refreshTradingTables();
}

IZTGRolloverProvider *CZTGSession::getRolloverProvider()
{
    // The provider belongs to the calculators and so exists without a login too; the caller gets a
    // reference of its own to release.
    return Ref<ZTGRolloverProvider>::share(&m_calculators->rollover()).detach();
}

IZTGTableManager *CZTGSession::getTableManager()
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    // A desk has a tables manager in each mode, but the host gets to see it in mode Yes alone.
    if (!tradeDesk || tradeDesk->tablesManager().getMode() != Yes)
        return nullptr;
    return Ref<TablesManager>::share(&tradeDesk->tablesManager()).detach();
}

IZTGTableManager *CZTGSession::getTableManagerByAccount(const char *accountId)
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    if (!tradeDesk || tradeDesk->tablesManager().getMode() != Yes)
        return nullptr;
    // An account's manager comes from the full one, so the same conditions apply to it.
    return tradeDesk->tablesManager().getTableManagerByAccount(accountId);
}

IZTGPermissionChecker *CZTGSession::getPermissionCheckerByAccount(IZTGAccountRow *account)
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    // Made for the given account on each call, unlike the checker in the login rules, and owned by
    // the caller.
    return tradeDesk ? tradeDesk->createPermissionCheckerByAccount(account).detach() : nullptr;
}

IZTGTradingSettingsProvider *CZTGSession::getTradingSettingsProviderByAccount(IZTGAccountRow *account)
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    return tradeDesk ? tradeDesk->createTradingSettingsProviderByAccount(account).detach() : nullptr;
}

void CZTGSession::buildLoginRules(transport::IUserSession *trading, SessionTradeDesk &tradeDesk,
                                  IProtocolProvider &provider)
{
    Ref<LoginRules> rules = LoginRules::fill(trading, {Offers, Accounts});
    const Ref<PermissionChecker> checker = Ref<PermissionChecker>::adopt(tradeDesk.getPermissionChecker());
    // Whether the Accounts table came with the login decides where the permissions start from: its
    // rows give the dealer flag, and without them the trailing mode and the default permissions
    // are set.
    if (rules->isTableLoadedByDefault(Accounts)) {
        // The dealer flag comes from the login's Accounts rows.
        const Ref<IZTGResponse> response = Ref<IZTGResponse>::adopt(rules->getTableRefreshResponse(Accounts));
        const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory());
        const Ref<IZTGAccountsTableResponseReader> accounts =
            readers && response ? Ref<IZTGAccountsTableResponseReader>::adopt(readers->createAccountsTableReader(response.get()))
                                : nullptr;
        checker->setDealerFlag(accounts.get());
    } else {
        checker->setTrailingMode();
        checker->setDefaultPermissions();
    }
    rules->setPermissionChecker(checker);
    const Ref<TradingSettingsProvider> &settings = tradeDesk.tradingSettingsProvider();
    settings->init();
    rules->setTradingSettingsProvider(settings);
    // The rules become visible only now, with the checker and the settings already in them, so
    // another thread cannot get half-filled rules.
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_loginRules, rules); // the old rules go after the guard
}

int CZTGSession::loginResult(SessionTradeDesk &tradeDesk)
{
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    const char *change = properties ? properties->findProperty("FORCE_PASSWORD_CHANGE") : nullptr;
    // Just the first character counts and its case matters: Y and Yes ask for a password change, y
    // and N do not, nor does a missing property.
    return change && *change == 'Y' ? kLoginCompleteChangePassword : kLoginComplete;
}

// Used by the reset as well as the destructor, so it has to stand being called twice: the second
// time the members are empty and just the calculators are stopped again.
void CZTGSession::releaseTradeDesk()
{
    Ref<SessionTradeDesk> tradeDesk;
    Ref<LoginRules> rules;
    std::unique_ptr<TradeDeskInitializer> initializer;
    Ref<IZTGPipCostCalculator> calculator;
    Ref<IZTGInstrumentInfoProvider> instruments;
    {
        // All members of the login go in one step, so no other thread finds rules or a calculator
        // without their desk. Their destructors run after the guard, when the locals end.
        platform::MutexGuard guard(m_loginMutex);
        tradeDesk = std::move(m_tradeDesk);
        rules = std::move(m_loginRules);
        initializer = std::move(m_initializer);
        calculator = std::move(m_pipCostCalculator);
        instruments = std::move(m_instrumentInfoProvider);
    }
    initializer.reset(); // outside the lock: it waits for an answer under way
    m_calculators->stop();
    if (tradeDesk) {
        // A host may still hold the tables manager from getTableManager, so its links to the
        // refresh controller and the session are cut rather than left to dangle.
        tradeDesk->tablesManager().setProfileRefreshController(nullptr);
        tradeDesk->tablesManager().detachSession();
    }
}

Ref<SessionTradeDesk> CZTGSession::currentTradeDesk() const
{
    platform::MutexGuard guard(m_loginMutex);
    return m_tradeDesk;
}

TradeDesk *CZTGSession::getTradeDesk() { return currentTradeDesk().share(); }

IZTGPipCostCalculator *CZTGSession::getPipCostCalculator()
{
    platform::MutexGuard guard(m_loginMutex);
    return m_pipCostCalculator.share();
}

IZTGInstrumentInfoProvider *CZTGSession::getInstrumentInfoProvider()
{
    platform::MutexGuard guard(m_loginMutex);
    // Made at the first call of a login, under the guard, so two threads asking at once get the
    // same object. releaseTradeDesk takes it away with the desk, and the next login makes a new
    // one.
    if (!m_instrumentInfoProvider && m_tradeDesk)
        m_instrumentInfoProvider = createInstrumentInfoProvider(m_tradeDesk.get());
    return m_instrumentInfoProvider.share();
}

IZTGLoginRules *CZTGSession::getLoginRules()
{
    platform::MutexGuard guard(m_loginMutex);
    return m_loginRules.share();
}

IZTGTradingSettingsProvider *CZTGSession::getLoginTradingSettings()
{
    platform::MutexGuard guard(m_loginMutex);
    return m_loginRules ? m_loginRules->getTradingSettingsProvider() : nullptr;
}

int CZTGSession::getUserKind()
{
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    // Without a login the kind is UserUndefined.
    return tradeDesk ? static_cast<int>(tradeDesk->getUserKind()) : UserUndefined;
}

void CZTGSession::subscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener)
{
    // The listeners belong to the desk and not to the session: a subscription without a login is
    // dropped quietly, and one made during a login does not carry over to the next desk.
    if (const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk())
        tradeDesk->addListener(listener);
}

void CZTGSession::unsubscribeSystemPropertiesListener(IZTGSystemPropertiesListener *listener)
{
    if (const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk())
        tradeDesk->removeListener(listener);
}

void CZTGSession::onSessionReset()
{
    // The commission controller is stopped before its connection is taken away and before the desk
    // goes.
    m_commissionController->stop();
    m_commissionController->setUserSession(nullptr);
    releaseTradeDesk();
    releaseLoginObjects();
    if (getCommunicator())
        getCommunicator()->getPreListener().setTablesManager(nullptr);
    // The requests of the ended login get no more answers, so none of them is kept for a time-out.
    m_timedRequests.clear();
    Ref<IZTGTableManagerListener> listener;
    // Locals are destroyed in reverse order, so the guard, declared after the listener, opens the
    // mutex before the old listener is released.
    platform::MutexGuard guard(m_loginMutex);
    std::swap(m_tableManagerListener, listener); // released after the guard
}

void CZTGSession::onPriceSessionOpened(transport::IUserSession *price)
{
    const Ref<IProtocolProvider> provider = getProtocolProvider();
    const Ref<transport::IUserSession> trading = getCommunicator() ? getCommunicator()->getTradeSession() : nullptr;
    // The price connection may open after a logout has begun; without a provider or a trading
    // connection there is nothing to attach it to.
    if (!price || !provider || !trading)
        return;
    chainPriceReaders(*price, *trading, *provider);
    // Just the exact text true asks for the replay. The readers are chained first, so the answers
    // to the replayed requests find them in place.
    const char *localSubscription = price->getProperty("local-subscription");
    if (localSubscription && std::strcmp(localSubscription, "true") == 0)
        replaySubscriptions(*provider);
}

void CZTGSession::chainPriceReaders(transport::IUserSession &price, transport::IUserSession &trading,
                                    IProtocolProvider &provider)
{
    const char *priceProtocol = price.getSessionProperty("TransportProvider");
    const char *tradingProtocol = trading.getSessionProperty("TransportProvider");
    // Two missing names count as the same protocol, a single missing one as a difference. With the
    // same protocol the main readers can read the price messages too, and no second factory is
    // needed.
    const bool same = (!priceProtocol && !tradingProtocol) ||
                      (priceProtocol && tradingProtocol && std::strcmp(priceProtocol, tradingProtocol) == 0);
    if (same)
        return;
    const Ref<ResponseReaderFactory> main = Ref<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory());
    const Ref<ResponseReaderFactory> chained = createResponseReaderFactoryByProvider(priceProtocol, price.getSessionID());
    // The second factory takes over the tables manager and the non-changed value before it is
    // chained, so it is complete by the time the main factory can pass messages to it.
    chained->setTablesManager(main->getTablesManager().get());
    chained->setNonChangedValue(main->getNonChangedValue());
    main->setChained(chained.get());
}

void CZTGSession::replaySubscriptions(IProtocolProvider &provider)
{
    Ref<LoginRules> rules;
    {
        platform::MutexGuard guard(m_loginMutex);
        rules = m_loginRules;
    }
    const Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory());
    const Ref<RequestFactoryBase> requests = Ref<RequestFactoryBase>::adopt(provider.getRequestFactory());
    // The rules hold the login's Offers answer, from which the subscriptions are sent again. If
    // one of the parts is gone, the replay is left out.
    if (rules && readers && requests)
        replayOfferSubscriptions(*rules, *readers, *requests, m_requestSender);
}

void CZTGSession::onChartSessionOpened(transport::IUserSession *chart)
{
    if (const Ref<IProtocolProvider> provider = getProtocolProvider())
        provider->setRequestContext(chart);
}

void CZTGSession::onTradeSessionReconnected(transport::IUserSession *trading)
{
    if (!getCommunicator())
        return;
    const Ref<SessionTradeDesk> tradeDesk = currentTradeDesk();
    // The login's answers are processed into the existing desk instead of a new one, so the desk,
    // tables and rules that the host holds stay in use.
    if (const Ref<IProtocolProvider> provider = getProtocolProvider(); provider && tradeDesk)
        TradeDeskInitializer(provider).reprocessLoginResponses(trading, getTableManagerMode(), tradeDesk.get());
    // What the server pushed while the link was down is lost: the commission rules and the
    // markups load again, and the trading tables once more after them.
    if (tradeDesk)
        startCalculators();
    ServerCommunicator *communicator = getCommunicator();
    const int chartMode = communicator->getChartSessionMode();
    // Just the side logins that had been started before are started again, with the terminals they
    // were given then, and not looked up in the properties as at the first login.
    const bool priceBefore = communicator->priceLoginStarted();
    const bool chartBefore = communicator->chartLoginStarted();
    communicator->holdSideCompletion();
    const int price = priceBefore ? communicator->startPriceSessionLogin(communicator->priceTerminal().c_str())
                                  : kSideNotStarted;
    const int chart = chartBefore ? communicator->startChartSessionLogin(communicator->chartTerminal().c_str())
                                  : kSideNotStarted;
    // The opposite of ready in startSeparateLogins: a started price login is waited for, and a
    // started chart login too unless the mode is separate.
    const bool waiting = price == kSideStarted || (chart == kSideStarted && chartMode != kChartSessionModeSeparate);
    communicator->releaseSideCompletion(waiting);
    if (waiting)
        return; // the separate login brings the session back
    // With no side login to wait for, the status is brought back here. A session that is already
    // Connected is not set again, while the internal trade status is set in both cases.
    if (getSessionStatus() != Connected)
        getCommunicator()->changeSessionStatus(Connected);
    getCommunicator()->statuses().setInternalTradeSessionStatus(InternalConnected);
}

} // namespace ztg
