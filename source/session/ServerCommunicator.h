#pragma once
// ServerCommunicator: the engine behind one session. It holds the connections of a login
// (trading; price feed and chart come with their own logins), runs the login and logout
// jobs on their own threads, keeps the statuses and tells the host's status listeners.
// The session owns it and reaches the session's side through ServerCommunicatorCallbacks.
//
// Threads: any thread may call the public operations. login, loginWithToken, logout and
// the completion of a login are serialised by the transition mutex
// (statuses().transitionMutex()); status notifications and the host's trading-session
// choice happen on the login job's thread. No wait for a job ever joins the calling
// thread, so a host may log out, log in again or release its last session reference from
// inside a status callback.
//
// Sending: sendRequest is the one road by which a request leaves the library; any thread
// may call it at any time, and requests sent from one thread leave in the order of the
// calls. Answers and failures come back as messages to the message listener's response
// listeners; a request that cannot leave is failed to them at once, on the sending thread.
//
// Locks (re-entrant), each held only for its own short access and never while the host
// is called: m_loginJobMutex guards m_loginJob; m_logoutJobMutex guards m_logoutJob;
// m_stateMutex guards m_tradeSession, m_priceSession, m_chartSession, m_descriptors,
// m_loginData and m_initMessageListener; m_priceUpdateModeMutex guards m_priceUpdateMode. Lock order:
// transition mutex, then any of these, then the status machine's own locks.
//
// Lifetime: a login started (login returns true) ends with exactly one change to
// Disconnected, after which mReleaseOnDisconnect gives back the login's session
// reference (so the session takes that reference before calling login and gives it back
// itself when login returns false); every job started takes a reference
// (mAddRefOnJobStart) that it gives back at its end (mReleaseOnJobEnd). Destruction waits
// for the jobs (not the calling thread's own) and closes everything; it is safe from a
// host callback only through those two releases, which are the last steps that touch the
// communicator.
#include "IZTGRequest.h"
#include "IZTGSessionDescriptor.h"
#include "IZTGSessionStatus.h"
#include "common/Ref.h"
#include "platform/Mutex.h"
#include "platform/Thread.h"
#include "session/CZTGSessionDescriptorCollection.h"
#include "session/InitMessageListener.h"
#include "session/LoginData.h"
#include "session/MessageListener.h"
#include "session/PreEventResponseListener.h"
#include "session/SeparateSessionLoginData.h"
#include "session/SSOTokenObtainer.h"
#include "session/ServerCommunicatorCallbacks.h"
#include "session/SessionStatusMachine.h"
#include "session/StatusListener.h"
#include "session/UserSessionFactory.h"
#include "transport/GenericException.h"
#include "transport/IUserMessageListener.h"
#include "transport/IUserSession.h"
#include "transport/TradingSessionDesc.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ztg {

class ASeparateSessionLoginJob;
class LoginJob;
class LogoutJob;
class SSOSessionRelogger;
class SideLoginsStartJob;

/// Whether a public status change also moves the chart status (SessionStatusMachine::applyChartRule).
enum class ChartRule
{
    Apply,
    Skip
};

class ServerCommunicator
{
public:
    explicit ServerCommunicator(ServerCommunicatorCallbacks callbacks,
                                UserSessionFactory &connections = UserSessionFactory::transport());
    ServerCommunicator(const ServerCommunicator &) = delete;
    ServerCommunicator &operator=(const ServerCommunicator &) = delete;
    virtual ~ServerCommunicator();

    /// 0 initially; 1 leaves the market-data channel out of the trading connection.
    virtual void setPriceUpdateMode(int mode);
    virtual int getPriceUpdateMode();

    // ---- Login and logout -------------------------------------------------------------

    /// Starts a password login: Connecting, then the login job. False (and nothing else)
    /// when a login or logout is still under way (internal trading status not 0). True
    /// means exactly one Disconnected will end this login.
    bool login(const char *user, const char *password, const char *url, const char *connection);
    /// The same with a single-sign-on token; waits first for a logout job still ending.
    bool loginWithToken(const char *user, const char *token, const char *url, const char *connection);
    /// Disconnecting, then the logout job (or its body on this thread when the job's
    /// thread cannot start), which ends in Disconnected. Nothing when there is nothing to
    /// log out (internal status 0) or a logout is under way (3).
    void logout();

    // ---- Sending --------------------------------------------------------------------

    /// Sends request: a nested batch as its children, in order (the batch itself is never
    /// sent or registered); any other request encoded for the trading connection,
    /// registered under its id (a non-empty one) so that its answer finds it, and sent
    /// over the chart connection (market data, when there is one), the price connection
    /// (SetSubscriptionStatus, with local subscription) or the trading connection.
    /// Nothing without a trading connection or for null. A request that cannot be
    /// encoded, or that the connection drops, is failed to the response listeners at once
    /// and leaves nothing registered; an exception of the transport does the same and
    /// then passes to the caller.
    void sendRequest(IZTGRequest *request);
    /// True only for a FixRequest whose message object is a market-data, chart or level-2
    /// class (ids 0, 1, 2, 13, 16).
    static bool isChartSessionRequest(IZTGRequest *request);

    // ---- Statuses -------------------------------------------------------------------

    void subscribeSessionStatus(IZTGSessionStatus *listener) { m_statuses.subscribeSessionStatus(listener); }
    void unsubscribeSessionStatus(IZTGSessionStatus *listener) { m_statuses.unsubscribeSessionStatus(listener); }
    void subscribeChartSessionStatus(IZTGChartSessionStatus *listener) { m_statuses.subscribeChartSessionStatus(listener); }
    void unsubscribeChartSessionStatus(IZTGChartSessionStatus *listener) { m_statuses.unsubscribeChartSessionStatus(listener); }
    ZTGSessionStatus getSessionStatus() const { return m_statuses.getSessionStatus(); }
    ZTGChartSessionStatus getChartSessionStatus() const { return m_statuses.getChartSessionStatus(); }
    void setChartSessionMode(int mode) { m_statuses.setChartSessionMode(mode); }
    int getChartSessionMode() const { return m_statuses.getChartSessionMode(); }
    /// The status machine itself: internal statuses, chart status, transition mutex.
    SessionStatusMachine &statuses() { return m_statuses; }

    /// Stores the public status without notifying; on the way to Connected (not from a
    /// reconnection) it first retires the initial-request message listener.
    void internalSetSessionStatus(ZTGSessionStatus status);
    /// The status change of the communicator's operations: when the status is not
    /// already status, store it (with its debug lines), the chart rule when asked, and
    /// notify. Does not give back the login reference (see setSessionStatus).
    void changeSessionStatus(ZTGSessionStatus status, ChartRule chartRule = ChartRule::Apply);
    /// The full change: nothing when equal; SessionLost runs onSessionLost; otherwise the
    /// change with the chart rule, and for Disconnected mReleaseOnDisconnect afterwards
    /// (the last step: it may destroy the communicator).
    void setSessionStatus(ZTGSessionStatus status);
    void setChartSessionStatus(ZTGChartSessionStatus status) { m_statuses.setChartSessionStatus(status); }
    /// The trading session is lost: SessionLost, everything closed, Disconnected. Nothing
    /// while Connecting.
    void onSessionLost();

    // ---- What a login leaves for the session ------------------------------------------

    /// The trading sessions offered at the last login, or null.
    Ref<CZTGSessionDescriptorCollection> getTradingSessionDescriptors() const;
    /// The host's choice for the current login; nothing when there is none.
    void setTradingSession(const char *sessionId, const char *pin);
    /// The current login's data, or null.
    Ref<LoginData> getLoginData() const;
    /// The open trading connection, or null.
    Ref<transport::IUserSession> getTradeSession() const;
    /// The open price-feed and chart connections, or null.
    Ref<transport::IUserSession> getPriceSession() const;
    Ref<transport::IUserSession> getChartSession() const;
    /// The price-feed and chart logins set their connection when it opens and null when
    /// it closes (the message listener follows); localSubscription: the price connection
    /// takes the SetSubscriptionStatus commands.
    void setPriceSession(transport::IUserSession *session, bool localSubscription);
    void setChartSession(transport::IUserSession *session);

    CMessageListener &getMessageListener() { return *m_messageListener; }
    CStatusListener &getStatusListener() { return *m_statusListener; }
    /// The first listener of every pushed update (the instruments table's).
    PreEventResponseListener &getPreListener() { return *m_preListener; }
    /// The listener that matches the answers of the initial requests while they run
    /// (subscribed to the trading connection by its owner); while it is set, sendRequest
    /// registers requests in its registry instead of the message listener's. Retired on
    /// the way to Connected. Null clears it.
    void setInitMessageListener(Ref<InitMessageListener> listener);
    Ref<InitMessageListener> getInitMessageListener() const;
    UserSessionFactory &getUserSessionFactory() { return m_connections; }
    const ServerCommunicatorCallbacks &callbacks() const { return m_callbacks; }

    // ---- Events of the login job ------------------------------------------------------

    /// The server's trading sessions: keeps them; with exactly one that needs no PIN it
    /// is chosen at once, otherwise TradingSessionRequested asks the host (who chooses
    /// inside that callback).
    void onTradeSessionDescReceived(transport::TradingSessionDesc *const *list);
    /// The trading connection has opened. False when a logout or failure came first: the
    /// connection is refused and stays the caller's to take apart.
    bool onSessionOpened(transport::IUserSession *connection);
    /// The login failed: onLoginFailed to the host, then Disconnected. When a logout is
    /// under way the logout reports the end instead, and the host hears nothing of it.
    void onLoginFailed(const transport::GenericException &error);
    void onEndLoginJob();
    /// The set-up after the trading connection opened has finished later (its initial
    /// requests answered): result 1 makes the login Connected, -1
    /// ConnectedWithNeedToChangePassword, unless a logout came first.
    void finishOpenedLogin(int result);
    /// That set-up failed: onLoginFailed(error) to the host, then the logout that closes
    /// the trading connection and ends in Disconnected.
    void failOpenedLogin(const char *error);

    // ---- Logout job and connections ---------------------------------------------------

    void onEndLogoutJob();
    /// The transport re-connects the trading connection: Reconnecting.
    void onTradeSessionReconnecting();
    void closeTradeSession();
    /// The end of a session's listening (logout, loss, destruction): the message listener
    /// stops, then every request still pending is failed to the response listeners with
    /// reason.
    void stopListening(const char *reason);
    // ---- Price-feed and chart connections ---------------------------------------------
    // Each side opens its connection after login on a job thread, takes it into use, and
    // when the trading connection supports tokens re-logs it in with a relogger. While the
    // trading login is under way the side is part of it: whichever of the trading, price
    // and chart openings comes last completes it (transitionInProgress names the handler
    // that has decided to complete or fail it), and a side's failure fails it.

    /// terminal: "EXT_PRICE_TERMINAL" (or null). A SessionConnectError: 0 a job started
    /// (it completes the login), 2 no trading connection, 4 nothing to connect to, 5 no
    /// token from a token-capable connection.
    int startPriceSessionLogin(const char *terminal);
    /// terminal: "EXT_CHART_TERMINAL" (or null). 0 a job started; 2 no trading connection
    /// or chart mode 0; 4 no login data; 5 no token (chart status Disconnected); 7 no chart
    /// connection needed (chart status Connected, chart requests go over trading).
    int startChartSessionLogin(const char *terminal);
    /// Whether a price or chart login was started for this login (the reconnection
    /// starts them again) and with which terminal.
    /// The status a price or chart opening completes the login with (Connected, or
    /// ConnectedWithNeedToChangePassword when the server asks for a new password).
    void setCompletionStatus(ZTGSessionStatus status) { m_completionStatus.store(status); }
    /// Around starting the price and chart logins of one login: while held, no side's
    /// opening completes the login (the other side may not have started yet). The release
    /// completes it when the caller waits for the sides and every started one has opened.
    void holdSideCompletion();
    void releaseSideCompletion(bool waiting);
    /// Runs start (the start of the price and chart logins, and the completion when none
    /// is awaited) on a job thread of its own, for a trade desk built on the trading
    /// connection's callback thread, where a token request could not be answered. Nothing
    /// once the login has ended; a job that cannot start fails the login.
    void startSideLoginsJob(std::function<void()> start);
    bool priceLoginStarted() const { return m_priceLoginStarted.load(); }
    bool chartLoginStarted() const { return m_chartLoginStarted.load(); }
    std::string priceTerminal() const;
    std::string chartTerminal() const;

    // Reports of the login jobs and the reloggers' connectors (their threads).
    void onPriceFeedSessionOpened(transport::IUserSession *price);
    void onPriceSessionLoginFailed(const transport::GenericException &error);
    void onEndPriceLoginJob();
    void onChartSessionOpened(transport::IUserSession *chart);
    void onChartSessionLoginFailed(const transport::GenericException &error);
    void onEndChartLoginJob();
    void onEndSideLoginsStartJob();
    std::shared_ptr<ASeparateSessionLoginJob> getPriceSessionLoginJob() const;
    std::shared_ptr<ASeparateSessionLoginJob> getChartSessionLoginJob() const;

    /// Takes the connection apart (when there is one), stops the side's relogger and
    /// resets the side's internal status.
    void closePriceSession();
    void closeChartSession();
    // Reports of the status listener for the price and chart connections.
    void onPriceSessionLost();
    void onPriceSessionReconnected();
    void onChartSessionReconnecting();
    void onChartSessionReconnected();
    void onChartSessionLost();
    /// "Can't connect to chart server." to the chart listeners (a snapshot, outside the lock).
    void notifyChartSessionLoginFailed();

    // ---- Single-sign-on tokens -------------------------------------------------------

    /// A token for "KTWB" over the trading connection; "" when it does not support tokens
    /// or none came. Token requests are serialised.
    std::string obtainSSOToken();
    /// How long a token request waits (tests shorten it).
    void setTokenTiming(SSOTokenObtainer::Timing timing);
    SSOTokenObtainer::Timing tokenTiming() const;
    /// Releases the descriptors and the login data.
    void releaseLoginState();
    /// The end of a logout: internal status 0 and, unless already so, chart status and
    /// status Disconnected with notification, then mReleaseOnDisconnect (the last step).
    void finishLogout();

    std::shared_ptr<LoginJob> getLoginJob() const;
    std::shared_ptr<LogoutJob> getLogoutJob() const;

    /// Each waits for its job's thread to end, unless there is none or it is the calling
    /// thread.
    void waitAndDeleteTradeSessionLoginJob();
    void waitAndDeletePriceSessionLoginJob();
    void waitAndDeleteChartSessionLoginJob();
    void waitAndDeleteSideLoginsStartJob();
    /// Waits for the side logins' start job, then the chart, price and trading login
    /// jobs, in that order.
    void waitForAllSessionsLoginJobs();
    /// Cuts the logout job off and waits for it (not on its own thread).
    void waitAndDeleteLogoutJobs();
    /// All login jobs and the logout job, then everything closed and the session reset.
    void waitAndDeleteAllSessionsLoginJobs();

protected:
    /// Starts a job's thread; false when it cannot be started.
    virtual bool startJob(platform::Thread &job);

private:
    struct Route
    {
        Ref<transport::IUserSession> connection;
        RequestRoute route = RequestRoute::Trading;
    };
    Route chooseConnection(IZTGRequest *request, const Ref<transport::IUserSession> &trading) const;
    void sendOne(IZTGRequest *request, transport::IUserSession &trading);

    bool beginLogin(Ref<LoginData> loginData);
    void loginImpl();
    /// Under the transition mutex: stores status when it differs. Returns whether it did.
    bool storeStatusIfChanged(ZTGSessionStatus status);
    /// The chart rule when asked, then the notification (outside every lock).
    void announce(ZTGSessionStatus status, ChartRule chartRule);
    /// On the way to a logged-in status, the initial-request listener is done.
    void retireInitMessageListenerBefore(ZTGSessionStatus status);
    void retireInitMessageListener();
    /// Internal status 5 -> 1 and the status, unless a logout came first.
    void completeLogin(ZTGSessionStatus status, ChartRule chartRule);
    bool logoutUnderWay();
    void waitForLogoutJob();
    void closeAllSessions();
    void releaseOnDisconnect();
    /// Before a change to Disconnected: the chart status goes first.
    void chartStatusDisconnectedFirst();
    /// The end of a login failed by a price or chart failure; waits for the jobs of the
    /// other sides (not its own).
    void failLoginFromSide(const transport::GenericException &error, bool fromChart);
    bool startPriceFeedLoginJob(transport::IUserSession *connection, std::unique_ptr<ISeparateSessionLoginData> data);
    bool startChartSessionLoginJob(transport::IUserSession *connection, std::unique_ptr<ISeparateSessionLoginData> data);
    /// Takes the job's session reference, makes it the side's job and starts it; a job that
    /// cannot start fails the side's login. False, and nothing started, once the login has
    /// ended (a logout or loss began).
    bool startSeparateLoginJob(std::shared_ptr<ASeparateSessionLoginJob> job, bool chart);
    /// A side's opening completes the login: internal status 1, then Connected.
    void completeLoginFromSide();
    /// Under the relogger lock: a new relogger of the side replaces the old one (stopped
    /// there, destroyed after the lock), and starts. onlyWhenNone: nothing when one exists.
    void replaceRelogger(bool chart, bool onlyWhenNone, const std::string &terminal);
    void stopRelogger(bool chart);
    /// At destruction: each relogger stopped and joined, outside its lock.
    void destroyReloggers();
    /// Takes apart a price or chart connection the communicator does not (or no longer) use.
    void discardConnection(transport::IUserSession *connection);
    std::unique_ptr<SSOSessionRelogger> &reloggerOf(bool chart) { return chart ? m_chartRelogger : m_priceRelogger; }
    int id() const;

    ServerCommunicatorCallbacks m_callbacks;
    UserSessionFactory &m_connections;
    SessionStatusMachine m_statuses;

    mutable platform::Mutex m_loginJobMutex;
    std::shared_ptr<LoginJob> m_loginJob; // guarded by m_loginJobMutex
    mutable platform::Mutex m_logoutJobMutex;
    std::shared_ptr<LogoutJob> m_logoutJob; // guarded by m_logoutJobMutex

    mutable platform::Mutex m_stateMutex;
    Ref<transport::IUserSession> m_tradeSession;                 // guarded by m_stateMutex
    Ref<transport::IUserSession> m_priceSession;                 // guarded by m_stateMutex
    Ref<transport::IUserSession> m_chartSession;                 // guarded by m_stateMutex
    std::atomic<bool> m_localSubscription{false};
    Ref<CZTGSessionDescriptorCollection> m_descriptors;          // guarded by m_stateMutex
    Ref<LoginData> m_loginData;                                  // guarded by m_stateMutex
    Ref<InitMessageListener> m_initMessageListener; // guarded by m_stateMutex

    // Price-feed and chart sides. Locks taken alone: m_sideStartJobMutex, m_priceJobMutex,
    // m_chartJobMutex, m_priceReloggerMutex, m_chartReloggerMutex, m_tokenMutex.
    bool m_transitionInProgress = false; // guarded by the transition mutex
    bool m_sideStartsUnderWay = false;   // guarded by the transition mutex
    std::atomic<ZTGSessionStatus> m_completionStatus{Connected};
    std::atomic<bool> m_priceLoginStarted{false};
    std::atomic<bool> m_chartLoginStarted{false};
    std::string m_priceTerminal; // guarded by m_stateMutex
    std::string m_chartTerminal; // guarded by m_stateMutex
    mutable platform::Mutex m_priceJobMutex;
    std::shared_ptr<ASeparateSessionLoginJob> m_priceJob; // guarded by m_priceJobMutex
    mutable platform::Mutex m_chartJobMutex;
    std::shared_ptr<ASeparateSessionLoginJob> m_chartJob; // guarded by m_chartJobMutex
    mutable platform::Mutex m_sideStartJobMutex;
    std::shared_ptr<SideLoginsStartJob> m_sideStartJob; // guarded by m_sideStartJobMutex
    std::recursive_mutex m_priceReloggerMutex;
    std::unique_ptr<SSOSessionRelogger> m_priceRelogger; // guarded by m_priceReloggerMutex
    std::recursive_mutex m_chartReloggerMutex;
    std::unique_ptr<SSOSessionRelogger> m_chartRelogger; // guarded by m_chartReloggerMutex
    mutable std::recursive_mutex m_tokenMutex;
    SSOTokenObtainer::Timing m_tokenTiming; // guarded by m_tokenMutex

    mutable platform::Mutex m_priceUpdateModeMutex;
    int m_priceUpdateMode = 0; // guarded by m_priceUpdateModeMutex

    /// The session's bound on requests waiting for an answer (read at creation).
    const size_t m_maxPendingRequests;
    Ref<CMessageListener> m_messageListener;
    Ref<CStatusListener> m_statusListener;
    Ref<PreEventResponseListener> m_preListener;
};

} // namespace ztg
