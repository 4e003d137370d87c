#pragma once
// TradeDeskInitializer: gets the server's system properties and instruments that a trade
// desk needs and builds it.
//  - Synchronously (createTradeDesk), from the results the transport fetched with the
//    login (IUserSession::getExtraLoginData), when every one of them is there.
//  - Otherwise asynchronously (start): it sends the protocol's initial requests, matches
//    their answers through an InitMessageListener and an InitResponseListener, and builds
//    the trade desk when the last answer is in. A failed or rejected initial request ends
//    the initialisation as a failure with the server's text.
// Either way the texts go, in the protocol's order of command codes, to
// IProtocolProvider::processInitialResponses.
//
// Ownership: a plain object of the session, over the session's protocol provider (held
// by reference). Destruction detaches its listeners: the InitMessageListener leaves the
// trading connection and no report reaches the initializer afterwards.
// Threads: createTradeDesk and start run on the thread that opens the trading
// connection; answers arrive on the transport's callback thread one message at a time,
// and the completion runs there. m_mutex guards the answer state.
#include "common/Ref.h"
#include "platform/Mutex.h"
#include "protocols/factories/IProtocolProvider.h"
#include "session/InitResponseListener.h"
#include "session/InitialResponseTarget.h"
#include "session/SessionTradeDesk.h"
#include "transport/IUserSession.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace ztg {

class ServerCommunicator;

class TradeDeskInitializer final : public InitialResponseTarget
{
public:
    /// The outcome of the asynchronous path: success with the new trade desk, or failure
    /// with a text for the host (the trade desk null).
    using Completion = std::function<void(bool success, Ref<SessionTradeDesk> tradeDesk, const std::string &error)>;

    /// tableManagerListener: the host's listener of the trade desk's table manager.
    explicit TradeDeskInitializer(Ref<IProtocolProvider> protocolProvider,
                                  Ref<IZTGTableManagerListener> tableManagerListener = nullptr);
    TradeDeskInitializer(const TradeDeskInitializer &) = delete;
    TradeDeskInitializer &operator=(const TradeDeskInitializer &) = delete;
    ~TradeDeskInitializer();

    /// The trade desk of the stored login results, with the login's user kind; null when
    /// any of them is missing.
    Ref<SessionTradeDesk> createTradeDesk(transport::IUserSession *tradeSession, ZTGTableManagerMode mode);
    /// Sends the initial requests over the communicator; onComplete runs once, when the
    /// last answer is in or the first request fails.
    void start(ServerCommunicator &communicator, Completion onComplete);
    /// Reads the stored login results again into an existing trade desk (after a
    /// re-connection); nothing when any of them is missing.
    void reprocessLoginResponses(transport::IUserSession *tradeSession, ZTGTableManagerMode mode,
                                 SessionTradeDesk *tradeDesk);

    void onInitialResponse(int commandCode, const char *text) override;
    void onInitialRequestFailed(const char *requestId, const char *error) override;

private:
    bool readLoginResponses(transport::IUserSession *tradeSession, ZTGTableManagerMode mode,
                            std::vector<std::string> &texts);
    void processInitialResponses(SessionTradeDesk &tradeDesk, const std::vector<std::string> &texts);
    /// The query depths of the trade desk's system properties go to the timeframes.
    void applyQueryDepths(SessionTradeDesk &tradeDesk);
    /// With m_mutex held: takes the listeners off the connection and out of the way.
    void retireListenersLocked();
    void complete(bool success, Ref<SessionTradeDesk> tradeDesk, const std::string &error);
    void startWatchdog(std::chrono::milliseconds limit);
    void stopWatchdog();

    const Ref<IProtocolProvider> m_protocolProvider;
    const Ref<IZTGTableManagerListener> m_tableManagerListener;
    std::vector<int> m_commandCodes; // set before any answer can come

    platform::Mutex m_mutex;
    std::map<int, std::string> m_responseTexts;  // guarded by m_mutex
    Ref<InitResponseListener> m_responseListener; // guarded by m_mutex
    ServerCommunicator *m_communicator = nullptr; // guarded by m_mutex
    Completion m_onComplete;                      // guarded by m_mutex
    unsigned m_userKind = UserTrader;             // guarded by m_mutex
    bool m_finished = false;                      // guarded by m_mutex

    std::mutex m_watchMutex;
    std::condition_variable m_watchWake;
    bool m_watchStopped = false; // guarded by m_watchMutex
    std::thread m_watchdog;      // started by start, joined by the destructor
};

} // namespace ztg
