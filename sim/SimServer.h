#pragma once
// The simulated trading server: listens on 127.0.0.1 (port 0 picks a free one), speaks
// the transport's frames and login handshake, and answers and pushes messages as a test
// scripts it. Tests start it in-process; the ztg-sim program wraps it.
//
// What it does by itself: station descriptor (version, trading sessions), logins by
// password proof, plain password (only over TLS or loopback), single-sign-on token, or
// joining a trading session ("SID="); PIN checks; session and connection properties; the
// login results of the asked command codes; resumption of a session after a dropped link;
// heartbeats; single-sign-on tokens for user requests of type OBTAINTOKEN; the price
// histories of its data; and, when its
// data has offers, the order commands and table refreshes its book answers, and the
// book's price ticker.
// What the data adds, and a test too: rules that answer, reject, delay, repeat, ignore or re-route messages
// matched by type, request id and command code; pushes; faults (dropped links, refused
// re-connections, ended sessions, raw or malformed frames, frozen links, delays).
// Everything it received is logged and can be queried.
//
// Threads: the server runs one I/O thread; every public operation may be called from
// any thread. Rules' callbacks run on the I/O thread. m_dataMutex guards m_data,
// m_rulesMutex m_rules, m_logMutex the message log and the raw bytes.
#include "SimData.h"
#include "SimMessageLog.h"
#include "SimRule.h"
#include "book/SimBook.h"

#include "transport/FieldGroup.h"
#include "transport/FrameCodec.h"
#include "transport/TrafficSpin.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ztg::sim {

/// How the server treats a client that comes back after its link dropped.
enum class ReconnectPolicy
{
    Accept,            // resumes the session
    CloseSessions,     // the session is gone (resume refused), a new login works
    RefuseLogins,      // the session is gone and every login is refused
    RefuseConnections  // closes every new connection at once
};

/// One offer's prices of a batch pushed at once (SimServer::setOfferPrices).
struct OfferQuote
{
    std::string offerId;
    double bid = 0;
    double ask = 0;
};

/// A snapshot of one connection, for tests.
struct SimConnectionInfo
{
    int id = 0;
    std::string serverName; // "", "PriceServer", "ChartServer"
    std::string terminal;
    std::string user;
    std::string sessionId;
    std::string loginMode;  // "proof", "plain", "token", "join"; empty before login
    std::string agent;
    std::string application;
    bool loggedIn = false;
    bool open = false;
    int excludedChannels = 0;
};

class SimServer
{
public:
    struct Options
    {
        std::string host = "127.0.0.1";
        uint16_t port = 0;
        std::string tlsCertificateFile; // PEM; both set: the server speaks TLS
        std::string tlsKeyFile;
        bool logMessages = true;        // off for benchmarks
        int tickerRate = 0;             // offer price pushes per second; 0: none
        bool printLogins = false;       // a line on stdout per login (ztg-sim's log)
        int ioSpinMicros = 0;           // the I/O thread polls awake this long after each
                                        // call from another thread; 0: it sleeps at once
    };

    explicit SimServer(SimData data);
    SimServer(SimData data, Options options);
    ~SimServer();
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    /// Starts listening and returns the port. Throws std::runtime_error when it cannot.
    uint16_t start();
    void stop();
    uint16_t port() const { return m_port; }
    /// "tcp://127.0.0.1:port" (or tls://).
    std::string url() const;

    /// A running server with the sample data of sim/data (or of dataDirectory).
    static std::unique_ptr<SimServer> startWithSampleData(const std::string &dataDirectory = "");

    /// Changes the data under its lock (takes effect for the next login); the book takes
    /// the settings it gives at once (SimBook::adoptSettings).
    void changeData(const std::function<void(SimData &)> &change);

    void addRule(SimRule rule);
    void clearRules();

    /// Sends message to every logged-in connection that target selects and that did not
    /// exclude channel.
    void push(const transport::FieldGroup &message, SimTarget target = SimTarget::trading(),
              int channel = 1);
    void sendTo(int connection, const transport::FieldGroup &message, int delayMs = 0);

    // Faults.
    void dropLinks(SimTarget target);
    void setReconnectPolicy(ReconnectPolicy policy);
    /// code: "expired", "shutdown" or "forced_relogin"; the session ends with it.
    void endSession(SimTarget target, const std::string &code, const std::string &text);
    void sendRaw(SimTarget target, const std::string &bytes);
    /// A frozen connection reads on but answers nothing (not even heartbeats).
    void freeze(SimTarget target, bool frozen = true);
    /// A stopped reader reads nothing more (as a stopped server process): the client's
    /// sends back up.
    void stopReading(SimTarget target, bool stopped = true);
    /// A pause before each message the server sends.
    void setMessageDelay(int milliseconds);

    // Queries.
    std::vector<SimLoggedMessage> receivedMessages() const;
    void clearLog();
    std::vector<SimConnectionInfo> connections() const;
    /// TCP connections taken so far, refused ones included.
    int connectionAttempts() const { return m_connectionAttempts.load(); }
    /// Whether any connection ever sent these bytes (to prove a secret never travelled).
    bool receivedBytesContain(const std::string &bytes) const;
    /// Waits until pred holds (checked every few milliseconds), at most timeout.
    bool waitUntil(const std::function<bool()> &pred,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    /// A fresh single-sign-on token for user (what OBTAINTOKEN answers).
    std::string issueToken(const std::string &user);
    /// Every token issued so far, in order.
    std::vector<std::string> issuedTokens() const;
    /// The server closes the sessions of target: their links drop and a resume is refused
    /// (the client hears DISCONNECTED with SESSNCLOSED); a new login works.
    void closeSessions(SimTarget target);

    // The book (book/SimBook.h) that answers order commands, and its prices.
    /// Sets an offer's prices and pushes them, with the fills they trigger.
    void setOfferPrice(const std::string &offerId, double bid, double ask);
    /// Sets the prices in order, as setOfferPrice does each, and pushes them all in one
    /// update (the rows in that order, each followed by the fills it triggers).
    void setOfferPrices(const std::vector<OfferQuote> &quotes);
    /// Moves the prices by steps of the seeded walk (one offer a step, in turn), each pushed.
    void tickPrices(int steps = 1);
    BookSnapshot bookSnapshot() const { return m_book->snapshot(); }
    /// The rows each table of the book holds, by table code.
    std::map<std::string, std::vector<std::string>> bookTableRows() const { return m_book->tableRows(); }

private:
    struct Connection;
    struct Session;

    void accept();
    void onAccepted(std::shared_ptr<Connection> connection);
    void onFrame(const std::shared_ptr<Connection> &connection, transport::FrameKind kind,
                 transport::FieldGroup &frame);
    void onClosed(const std::shared_ptr<Connection> &connection, const std::string &reason);
    void onControl(const std::shared_ptr<Connection> &connection, transport::FieldGroup &frame);
    void onMessage(const std::shared_ptr<Connection> &connection, transport::FieldGroup &message);
    void onHello(const std::shared_ptr<Connection> &connection, transport::FieldGroup &frame);
    void onLogin(const std::shared_ptr<Connection> &connection, transport::FieldGroup &frame);
    void onResume(const std::shared_ptr<Connection> &connection, transport::FieldGroup &frame);
    void rejectLogin(const std::shared_ptr<Connection> &connection, const std::string &text);
    std::optional<std::string> checkLogin(const std::shared_ptr<Connection> &connection,
                                          transport::FieldGroup &frame, SimAccount &account,
                                          std::shared_ptr<Session> &joined);
    void acceptLogin(const std::shared_ptr<Connection> &connection, transport::FieldGroup &frame,
                     const SimAccount &account, std::shared_ptr<Session> joined);
    void answerLogin(const std::shared_ptr<Connection> &connection, transport::FieldGroup &frame);
    /// The kind of the connection's server; null for the trading server or one not scripted.
    SimServerKind *serverKindLocked(const std::shared_ptr<Connection> &connection);
    /// byTypeOnly: only rules that name the message's type match (a batch as a whole).
    bool applyRules(const std::shared_ptr<Connection> &connection, const SimRequest &request,
                    bool byTypeOnly = false);
    /// A batch: a rule for batches takes it whole; else each embedded request is answered
    /// by the rules and the built-in answers as if it came alone.
    void answerBatch(const std::shared_ptr<Connection> &connection, const SimRequest &batch);
    bool answerBuiltIn(const std::shared_ptr<Connection> &connection, const SimRequest &request);
    /// The login results (SimLoginResults.h) as answers to the same commands.
    bool answerLoginCommand(const std::shared_ptr<Connection> &connection, const SimRequest &request);
    /// The XML protocols' commands (SimXmlDocuments.h): the session start with a pushed
    /// properties document, the others with MSGTYPE_ZELQRTMPRESPONSE.
    bool answerXmlCommand(const std::shared_ptr<Connection> &connection, const SimRequest &request);
    /// A price-history request (PriceHistoryAnswer.h): its bars, or a reject for an
    /// instrument without history.
    bool answerPriceHistory(const std::shared_ptr<Connection> &connection, const SimRequest &request);
    void deliver(const std::shared_ptr<Connection> &connection, const transport::FieldGroup &message,
                 int delayMs);
    void deliverLater(const std::shared_ptr<Connection> &connection, const transport::FieldGroup &message,
                      std::chrono::steady_clock::time_point at);
    void sendControl(const std::shared_ptr<Connection> &connection, const transport::FieldGroup &frame);
    std::vector<std::shared_ptr<Connection>> select(const SimTarget &target) const;
    std::shared_ptr<Connection> findConnection(int id) const;
    /// Starts the data's timed pushes and the offer ticker (I/O thread).
    void startTimers();
    void repeat(std::chrono::nanoseconds every, std::function<void()> tick);
    void waitAndTick(asio::steady_timer &timer, std::chrono::nanoseconds every,
                     std::shared_ptr<const std::function<void()>> tick);
    void pushNextOfferPrice();
    /// Order commands and table refreshes the book answers (SimServerBook.cpp).
    /// ordersOnly: answers nothing but the book's order commands (no table answers).
    bool answerFromBook(const std::shared_ptr<Connection> &connection, const SimRequest &request,
                        bool ordersOnly = false);
    /// A login's result for command code: the accounts and the offers' prices as the book
    /// holds them now, the others from the data (m_dataMutex held).
    std::optional<std::string> loginResultLocked(const SimAccount &account, const std::string &code) const;
    /// Pushes updates to each logged-in trading connection, those its user may see.
    void publish(const std::vector<BookUpdate> &updates);
    /// Runs fn on the I/O thread and waits for it.
    void runOnIo(const std::function<void()> &fn) const;

    Options m_options;
    mutable std::mutex m_dataMutex;
    SimData m_data;
    std::unique_ptr<SimBook> m_book; // made from the data at start; guarded by its own lock

    // Run by one thread, which alone starts, runs and closes the sockets' operations (other
    // threads only post to it): their per-socket locks would guard nothing.
    mutable asio::io_context m_io{ASIO_CONCURRENCY_HINT_UNSAFE_IO};
    // How that thread runs it: a benchmark that times pushes from its send call keeps the
    // thread awake between sends, so the time is the wire's and the client's, not this
    // thread's wake-up.
    mutable transport::TrafficSpin m_spin;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::thread m_thread;
    std::optional<asio::ip::tcp::acceptor> m_acceptor;
    std::optional<asio::ssl::context> m_tls;
    uint16_t m_port = 0;

    struct ActiveRule
    {
        std::shared_ptr<const SimRule> rule; // shared, so matching copies no callbacks
        int usesLeft;
    };
    mutable std::mutex m_rulesMutex;
    std::vector<ActiveRule> m_rules;

    SimMessageLog m_log;

    // I/O thread state.
    std::map<int, std::shared_ptr<Connection>> m_connections;
    std::map<std::string, std::shared_ptr<Session>> m_sessions;
    std::map<std::string, std::string> m_tokens; // token -> user (one use each)
    mutable std::mutex m_issuedMutex;
    std::vector<std::string> m_issued; // guarded by m_issuedMutex
    int m_nextConnection = 1;
    std::atomic<int> m_connectionAttempts{0}; // any thread reads
    ReconnectPolicy m_policy = ReconnectPolicy::Accept;
    int m_messageDelayMs = 0;
    std::vector<std::unique_ptr<asio::steady_timer>> m_timers; // the repeating pushes' timers
};

} // namespace ztg::sim
