/*
 * Builds a trade desk from the texts the server gives for a list of command codes. createTradeDesk
 * reads them at once from the login's stored results; start sends requests and lets
 * onInitialResponse collect the answers by code until the last one is in. Both ways end in
 * processInitialResponses, then applyQueryDepths. On the asynchronous way the last answer, a
 * failed request and the watchdog compete, and whichever sets m_finished first under m_mutex
 * decides the single call of complete.
 */
#include "session/TradeDeskInitializer.h"

#include "common/Logging.h"
#include "protocols/factories/RequestFactoryBase.h"
#include "protocols/timeframes/TimeFrameCollection.h"
#include "session/InitMessageListener.h"
#include "session/ServerCommunicator.h"
#include "transport/ConnectionManagerEx.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace ztg {
namespace {

/// The codes of the accounts and offers results, needed only with the table manager.
constexpr int kTableManagerCodes[] = {5, 9};

constexpr const char kNoAnswer[] = "The server did not answer a request of the login.";
constexpr const char kNoAnswerInTime[] = "The server did not answer the requests of the login in time.";
/// What the connections wait when no TCP time-out is set.
constexpr std::chrono::milliseconds kDefaultTcpTimeout{180000};

// A limit of zero or less counts as unset: 30000 gives the watchdog 30 seconds, 0 gives it 180.
std::chrono::milliseconds answerLimit()
{
    const int set = transport::ConnectionManagerEx::getTcpTimeout();
    return set > 0 ? std::chrono::milliseconds(set) : kDefaultTcpTimeout;
}

// The null first argument asks the provider for the codes alone, without requests to send. Mode
// Yes adds 5 and 9 at the end, so the provider's own codes keep their positions; start does not
// add them.
std::vector<int> initialCodes(IProtocolProvider &provider, ZTGTableManagerMode mode)
{
    std::vector<int> codes;
    provider.createInitialRequests(nullptr, &codes);
    if (mode == Yes)
        codes.insert(codes.end(), std::begin(kTableManagerCodes), std::end(kTableManagerCodes));
    return codes;
}

} // namespace

TradeDeskInitializer::TradeDeskInitializer(Ref<IProtocolProvider> protocolProvider,
                                           Ref<IZTGTableManagerListener> tableManagerListener)
    : m_protocolProvider(std::move(protocolProvider)), m_tableManagerListener(std::move(tableManagerListener))
{
}

TradeDeskInitializer::~TradeDeskInitializer()
{
    // The watchdog is stopped and joined first, since its thread uses this object until it
    // returns.
    stopWatchdog();
    if (m_watchdog.joinable()) {
        // The watchdog may itself end the login whose reset destroys us.
        if (m_watchdog.get_id() == std::this_thread::get_id())
            m_watchdog.detach();
        else
            m_watchdog.join();
    }
    Ref<InitResponseListener> listener;
    {
        platform::MutexGuard guard(m_mutex);
        // Copied under the lock but detached outside it: a report under way may itself need
        // m_mutex in onInitialResponse, and waiting for it with the mutex held would never end.
        listener = m_responseListener;
    }
    if (listener)
        listener->detach(); // waits for a report under way
    platform::MutexGuard guard(m_mutex);
    retireListenersLocked();
}

// All or nothing: one missing text makes the result false, and texts may then hold only the first
// few. On success texts[i] belongs to m_commandCodes[i].
bool TradeDeskInitializer::readLoginResponses(transport::IUserSession *tradeSession, ZTGTableManagerMode mode,
                                              std::vector<std::string> &texts)
{
    texts.clear();
    m_commandCodes = initialCodes(*m_protocolProvider, mode);
    if (m_commandCodes.empty() || !tradeSession)
        return false;
    for (const int code : m_commandCodes) {
        const char *text = tradeSession->getExtraLoginData(std::to_string(code).c_str(), nullptr);
        if (!text)
            return false;
        texts.emplace_back(text);
    }
    return true;
}

void TradeDeskInitializer::processInitialResponses(SessionTradeDesk &tradeDesk, const std::vector<std::string> &texts)
{
    // The pointers borrow from texts, so they hold only as long as the caller's vector stays
    // unchanged.
    std::vector<const char *> pointers;
    pointers.reserve(texts.size());
    for (const std::string &text : texts)
        pointers.push_back(text.c_str());
    m_protocolProvider->processInitialResponses(&tradeDesk, m_commandCodes, pointers);
    applyQueryDepths(tradeDesk);
}

void TradeDeskInitializer::applyQueryDepths(SessionTradeDesk &tradeDesk)
{
    const Ref<RequestFactoryBase> requests = Ref<RequestFactoryBase>::adopt(m_protocolProvider->getRequestFactory());
    const Ref<SystemPropertiesStore> properties = Ref<SystemPropertiesStore>::adopt(tradeDesk.getSystemProperties());
    if (requests && properties)
        TimeFrameCollection::applyQueryDepths(requests->getTimeFrames(), properties.get());
}

Ref<SessionTradeDesk> TradeDeskInitializer::createTradeDesk(transport::IUserSession *tradeSession,
                                                            ZTGTableManagerMode mode)
{
    std::vector<std::string> texts;
    if (!readLoginResponses(tradeSession, mode, texts))
        return nullptr;
    Ref<SessionTradeDesk> tradeDesk = makeRef<SessionTradeDesk>(static_cast<unsigned>(tradeSession->getUserKind()),
                                                                 m_tableManagerListener.get());
    logDebug("!!! TradeDeskInitializer Trade desk created %d\n",
             static_cast<int>(reinterpret_cast<std::intptr_t>(tradeDesk.get())));
    processInitialResponses(*tradeDesk, texts);
    return tradeDesk;
}

void TradeDeskInitializer::reprocessLoginResponses(transport::IUserSession *tradeSession, ZTGTableManagerMode mode,
                                                   SessionTradeDesk *tradeDesk)
{
    std::vector<std::string> texts;
    if (tradeDesk && readLoginResponses(tradeSession, mode, texts))
        processInitialResponses(*tradeDesk, texts);
}

void TradeDeskInitializer::start(ServerCommunicator &communicator, Completion onComplete)
{
    std::vector<IZTGRequest *> requests;
    std::vector<int> codes;
    m_protocolProvider->createInitialRequests(&requests, &codes);
    const Ref<transport::IUserSession> trading = communicator.getTradeSession();
    Ref<InitMessageListener> messageListener;
    {
        // The codes, listener and completion are in place before anything is subscribed or sent,
        // so even an immediate answer finds them.
        platform::MutexGuard guard(m_mutex);
        m_commandCodes = codes;
        m_responseListener = makeRef<InitResponseListener>(this);
        m_communicator = &communicator;
        m_onComplete = std::move(onComplete);
        m_userKind = static_cast<unsigned>(trading ? trading->getUserKind() : UserTrader);
        if (trading && !communicator.getInitMessageListener()) {
            messageListener = makeRef<InitMessageListener>(m_responseListener.get());
            communicator.setInitMessageListener(messageListener);
        }
    }
    if (messageListener)
        trading->subscribeMessageListener(messageListener.get());
    startWatchdog(answerLimit());
    for (IZTGRequest *request : requests) {
        const Ref<IZTGRequest> owned = Ref<IZTGRequest>::adopt(request);
        if (owned)
            communicator.sendRequest(owned.get());
    }
}

void TradeDeskInitializer::startWatchdog(std::chrono::milliseconds limit)
{
    if (m_watchdog.joinable())
        return;
    m_watchdog = std::thread([this, limit] {
        {
            std::unique_lock lock(m_watchMutex);
            // True means stopWatchdog was called, even before the wait began; false means the
            // limit ran out. The predicate also sends spurious wake-ups back to waiting.
            if (m_watchWake.wait_for(lock, limit, [this] { return m_watchStopped; }))
                return;
        }
        // Runs after m_watchMutex is released, because onInitialRequestFailed calls stopWatchdog,
        // which locks it again.
        onInitialRequestFailed("", kNoAnswerInTime);
    });
}

void TradeDeskInitializer::stopWatchdog()
{
    {
        std::lock_guard lock(m_watchMutex);
        m_watchStopped = true;
    }
    m_watchWake.notify_all();
}

// A second call finds m_communicator null and leaves the connection alone, so the destructor can
// run it after a finished login.
void TradeDeskInitializer::retireListenersLocked()
{
    if (m_communicator) {
        const Ref<InitMessageListener> listener = m_communicator->getInitMessageListener();
        const Ref<transport::IUserSession> trading = m_communicator->getTradeSession();
        if (listener && trading)
            trading->unsubscribeMessageListener(listener.get());
        m_communicator->setInitMessageListener(nullptr);
        m_communicator = nullptr;
    }
    m_responseListener.reset();
}

void TradeDeskInitializer::onInitialResponse(int commandCode, const char *text)
{
    std::vector<std::string> texts;
    unsigned userKind = UserTrader;
    {
        platform::MutexGuard guard(m_mutex);
        if (m_finished || std::find(m_commandCodes.begin(), m_commandCodes.end(), commandCode) == m_commandCodes.end())
            return;
        // A repeated answer overwrites its text without raising the count: with three codes,
        // answers for two of them, one sent twice, give size 2 and the wait goes on.
        m_responseTexts[commandCode] = text ? text : "";
        if (m_responseTexts.size() < m_commandCodes.size())
            return;
        m_finished = true;
        retireListenersLocked();
        stopWatchdog();
        // Answers may come in any order; here the texts go back into the order of the codes, since
        // processInitialResponses passes the two lists side by side.
        for (const int code : m_commandCodes)
            texts.push_back(m_responseTexts[code]);
        userKind = m_userKind;
    }
    // Built outside m_mutex from local copies; m_finished already keeps further answers away.
    Ref<SessionTradeDesk> tradeDesk = makeRef<SessionTradeDesk>(userKind, m_tableManagerListener.get());
    processInitialResponses(*tradeDesk, texts);
    complete(true, std::move(tradeDesk), {});
}

void TradeDeskInitializer::onInitialRequestFailed(const char *requestId, const char *error)
{
    {
        platform::MutexGuard guard(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        retireListenersLocked();
        stopWatchdog();
    }
    logDebug("\nTradeDeskInitializer : initial request %s failed: %s", requestId ? requestId : "",
             error ? error : "");
    // A null or empty error becomes kNoAnswer, so the host gets a text with each failure.
    complete(false, nullptr, error && *error ? error : kNoAnswer);
}

void TradeDeskInitializer::complete(bool success, Ref<SessionTradeDesk> tradeDesk, const std::string &error)
{
    Completion onComplete;
    {
        platform::MutexGuard guard(m_mutex);
        // Copied so that the callback runs without m_mutex, which the destructor needs if the
        // callback destroys this object. For the same reason nothing here may touch a member after
        // the call.
        onComplete = m_onComplete;
    }
    if (onComplete)
        onComplete(success, std::move(tradeDesk), error);
}

} // namespace ztg
