/*
 * Runs a scripted server on one I/O thread that owns the connections, sessions and timers. A
 * connection is accepted, its control frames log it in, and its messages are then logged and
 * offered in turn to the test's rules, the book and the answers made from the data; what results
 * goes out through deliver. Calls from test threads reach the connections through runOnIo, which
 * waits for the I/O thread, while the data, the rules and the issued tokens have mutexes of their
 * own. Nothing can connect before start(), and stop() ends the thread.
 */
#include "SimServer.h"

#include "PriceHistoryAnswer.h"
#include "SimLoginResults.h"
#include "RequestDecoding.h"
#include "SimMessages.h"
#include "SimServerParts.h"
#include "book/BookClock.h"

#include "transport/IFixDefs.h"
#include "transport/LoginProof.h"
#include "transport/SessionProtocol.h"

#include <cstdio>
#include <ctime>
#include <future>
#include <stdexcept>

namespace ztg::sim {

namespace p = transport::protocol;
using transport::FieldGroup;
using transport::FrameKind;
using transport::IFixDefs;

namespace {

/// The server whose I/O thread this is, or null on any other thread.
thread_local const SimServer *t_serverOfThisIoThread = nullptr;

std::string text(const FieldGroup &group, const char *tag)
{
    const char *value = group.getString(tag);
    return value ? value : "";
}

// The first tag present wins, so a message with both FLDTAG_TESTREQID and FLDTAG_MDREQID is known
// by the former, also to rules that match by requestId.
std::string requestIdOf(const FieldGroup &message)
{
    for (const char *tag : {IFixDefs::FLDTAG_TESTREQID, IFixDefs::FLDTAG_MDREQID, IFixDefs::FLDTAG_TRADSESREQID,
                            IFixDefs::FLDTAG_USERREQUESTID})
        if (const char *id = message.getString(tag))
            return id;
    return "";
}

bool matches(const std::string &pattern, const std::string &value) { return pattern.empty() || pattern == value; }

} // namespace

SimServer::SimServer(SimData data) : SimServer(std::move(data), Options{}) {}

// m_book is made from m_data because data has already been moved from. Members are initialized in
// declaration order, so m_data has to be declared before m_book.
SimServer::SimServer(SimData data, Options options)
    : m_options(std::move(options)), m_data(std::move(data)), m_book(std::make_unique<SimBook>(m_data)),
      m_spin(std::chrono::microseconds(m_options.ioSpinMicros))
{
    // The data's rules go in first, so they win over rules a test adds later for the same message.
    // changeData does not copy them again.
    for (const SimRule &rule : m_data.rules)
        addRule(rule);
}

SimServer::~SimServer() { stop(); }

uint16_t SimServer::start()
{
    // A second call while running changes nothing and returns the same port.
    if (m_thread.joinable())
        return m_port;
    if (!m_options.tlsCertificateFile.empty() && !m_options.tlsKeyFile.empty()) {
        m_tls.emplace(asio::ssl::context::tls_server);
        m_tls->use_certificate_chain_file(m_options.tlsCertificateFile);
        m_tls->use_private_key_file(m_options.tlsKeyFile, asio::ssl::context::pem);
    }
    // make_address takes a numeric address and throws on a host name such as localhost. This and
    // the socket calls below throw before the thread exists, so a failed start leaves no thread
    // running.
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(m_options.host), m_options.port);
    m_acceptor.emplace(m_io);
    m_acceptor->open(endpoint.protocol());
    m_acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    m_acceptor->bind(endpoint);
    m_acceptor->listen();
    // With port 0 the system picks a free port, so the real one is read back from the bound
    // socket.
    m_port = m_acceptor->local_endpoint().port();
    m_work.emplace(m_io.get_executor());
    accept();
    // Posted, not called, so that the timers are made on the I/O thread that later uses them.
    asio::post(m_io, [this] { startTimers(); });
    m_thread = std::thread([this] {
        t_serverOfThisIoThread = this;
        m_spin.run(m_io);
    });
    return m_port;
}

// Must be called from another thread than the I/O thread, which it joins. The closing work is
// posted, so no handler is halfway through when the connections go.
void SimServer::stop()
{
    if (!m_thread.joinable())
        return;
    asio::post(m_io, [this] {
        asio::error_code ignored;
        m_acceptor->close(ignored);
        for (auto &[id, connection] : m_connections)
            if (connection->link) {
                // detach comes first: a close callback reaching onClosed here would erase from the
                // map being looped over.
                connection->link->detach();
                connection->link->close("server stopped");
            }
        m_connections.clear();
        m_work.reset();
        m_io.stop();
    });
    m_thread.join();
}

std::string SimServer::url() const
{
    return std::string(m_tls ? "tls://" : "tcp://") + m_options.host + ":" + std::to_string(m_port);
}

std::unique_ptr<SimServer> SimServer::startWithSampleData(const std::string &dataDirectory)
{
    const std::string folder = dataDirectory.empty() ? sampleDataDirectory() : dataDirectory;
    auto server = std::make_unique<SimServer>(SimData::load(folder + "/sample.sim"));
    server->start();
    return server;
}

// Runs fn inline when the caller is the I/O thread, which would otherwise wait for itself, as when
// a rule's handler calls push. It also runs inline before start() and after stop(), when no I/O
// thread touches the state.
void SimServer::runOnIo(const std::function<void()> &fn) const
{
    // The I/O thread knows itself without reading m_thread, which start() may still be
    // assigning while the thread runs its first handler.
    if (t_serverOfThisIoThread == this || !m_thread.joinable()) {
        fn();
        return;
    }
    std::promise<void> done;
    // Capturing by reference works only because this method waits until fn has run.
    asio::post(m_io, [&] {
        fn();
        m_spin.noteTraffic();
        done.set_value();
    });
    done.get_future().wait();
}

// ---- accepting and reading ----------------------------------------------------------

void SimServer::accept()
{
    m_acceptor->async_accept([this](const asio::error_code &ec, asio::ip::tcp::socket socket) {
        if (ec)
            return; // closed
        asio::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        auto connection = std::make_shared<Connection>();
        // Refused connections use up an id and count as attempts too, so the count shows a client
        // that keeps trying.
        connection->id = m_nextConnection++;
        ++m_connectionAttempts;
        if (m_policy == ReconnectPolicy::RefuseConnections) {
            socket.close(ignored);
        } else if (m_tls) {
            // The shared pointer keeps the stream alive until the handshake handler runs, which
            // then moves it into the link. The connection enters m_connections only after that, so
            // pushes and faults do not reach it during the handshake.
            auto stream = std::make_shared<std::unique_ptr<transport::TlsStream>>(
                std::make_unique<transport::TlsStream>(std::move(socket), *m_tls));
            (*stream)->async_handshake(asio::ssl::stream_base::server,
                                       [this, stream, connection](const asio::error_code &error) {
                                           if (error)
                                               return;
                                           connection->link = transport::makeFrameLink(std::move(*stream));
                                           onAccepted(connection);
                                       });
        } else {
            connection->link = transport::makeFrameLink(std::move(socket));
            onAccepted(connection);
        }
        // Each handler starts the next accept, so the refusing policy goes on taking connections
        // and closing them; an error ends the chain.
        accept();
    });
}

void SimServer::onAccepted(std::shared_ptr<Connection> connection)
{
    m_connections[connection->id] = connection;
    // The link keeps these handlers and the connection owns the link, so a strong pointer in them
    // would make a cycle that frees neither.
    std::weak_ptr<Connection> weak = connection;
    connection->link->start(
        {[this, weak](FrameKind kind, FieldGroup &frame) {
             if (auto c = weak.lock())
                 onFrame(c, kind, frame);
         },
         [this, weak](const std::string &reason) {
             if (auto c = weak.lock())
                 onClosed(c, reason);
         },
         [this](const uint8_t *data, size_t size) {
             if (m_options.logMessages)
                 m_log.addBytes(data, size);
         }});
}

// The session stays in m_sessions here; closeSessions, endSession and a logout erase it
// themselves. Callers hold their own shared_ptr, so the erase does not destroy the connection
// under them.
void SimServer::onClosed(const std::shared_ptr<Connection> &connection, const std::string &)
{
    connection->open = false;
    connection->loggedIn = false;
    m_connections.erase(connection->id);
}

void SimServer::onFrame(const std::shared_ptr<Connection> &connection, FrameKind kind, FieldGroup &frame)
{
    // Frames that arrive while frozen are lost, not queued, pings included.
    if (connection->frozen)
        return;
    // Control frames pass before login, since hello and login are among them; application messages
    // are dropped until loggedIn is set.
    if (kind == FrameKind::Control)
        onControl(connection, frame);
    else if (connection->loggedIn)
        onMessage(connection, frame);
}

void SimServer::onControl(const std::shared_ptr<Connection> &connection, FieldGroup &frame)
{
    const std::string type = text(frame, p::kType);
    if (type == p::kPing) {
        FieldGroup pong;
        pong.setString(p::kType, p::kPong);
        pong.setString(p::kId, frame.getString(p::kId));
        sendControl(connection, pong);
    } else if (type == p::kHello) {
        onHello(connection, frame);
    } else if (type == p::kLogin) {
        onLogin(connection, frame);
    } else if (type == p::kResume) {
        onResume(connection, frame);
    } else if (type == p::kExclude) {
        connection->excludedChannels = frame.getInt(p::kMask);
    } else if (type == p::kLogout) {
        if (connection->session)
            m_sessions.erase(connection->session->id);
        connection->loggedIn = false;
        connection->link->closeAfterFlush("logged out");
    }
}

// ---- application messages -----------------------------------------------------------

void SimServer::onMessage(const std::shared_ptr<Connection> &connection, FieldGroup &message)
{
    const Session *session = connection->session.get();
    // Built in place: each text is made once, not made and then moved in.
    const SimRequest request{connection->id,
                             connection->serverName,
                             session ? session->user : std::string(),
                             session ? session->id : std::string(),
                             text(message, IFixDefs::FLDTAG_MSGTYPE),
                             requestIdOf(message),
                             text(message, IFixDefs::FLDTAG_ZELQCOMMANDID),
                             &message};
    // Logged before any rule runs, so a test that has seen an answer finds its request in the log.
    if (m_options.logMessages) {
        SimLoggedMessage entry{connection->id, connection->serverName, request.sessionId, request.type,
                               request.requestId, request.commandCode, SimMessageLog::render(message),
                               std::make_shared<const FieldGroup>(message), {}};
        if (request.type == IFixDefs::MSGTYPE_ZELQREQUEST || request.type == IFixDefs::MSGTYPE_ZELQREQUESTBATCH)
            entry.qelRequest = decodeQelRequest(message);
        m_log.add(std::move(entry));
    }
    if (request.type == IFixDefs::MSGTYPE_ZELQREQUESTBATCH) {
        answerBatch(connection, request);
        return;
    }
    if (!applyRules(connection, request))
        answerBuiltIn(connection, request);
}

void SimServer::answerBatch(const std::shared_ptr<Connection> &connection, const SimRequest &batch)
{
    // The book answers a batch of orders as one (an OCO's legs know each other); else each
    // embedded request is answered as if it came alone.
    if (applyRules(connection, batch, true) || answerFromBook(connection, batch, true))
        return;
    const transport::IFieldGroupList *embedded = batch.message->getGroupList(IFixDefs::FLDTAG_EMBMSG);
    for (int i = 0; embedded && i < embedded->size(); ++i) {
        const auto *child = dynamic_cast<const FieldGroup *>(embedded->get(i));
        if (!child)
            continue;
        SimRequest request = batch;
        request.type = text(*child, IFixDefs::FLDTAG_MSGTYPE);
        request.requestId = requestIdOf(*child);
        request.commandCode = text(*child, IFixDefs::FLDTAG_ZELQCOMMANDID);
        request.message = child;
        // Rules count each embedded request: a rule with uses 1 serves the first of two matching
        // requests, and the second falls to a later rule or the built-in answers.
        if (!applyRules(connection, request))
            answerBuiltIn(connection, request);
    }
}

bool SimServer::applyRules(const std::shared_ptr<Connection> &connection, const SimRequest &request,
                           bool byTypeOnly)
{
    std::shared_ptr<const SimRule> rule;
    {
        std::lock_guard lock(m_rulesMutex);
        for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
            const SimRule &r = *it->rule;
            // With byTypeOnly a rule must name the batch type itself. A rule with an empty
            // messageType is passed over here and gets its chance on the embedded requests.
            if (byTypeOnly && r.messageType != request.type)
                continue;
            if (!matches(r.messageType, request.type) || !matches(r.requestId, request.requestId) ||
                !matches(r.commandCode, request.commandCode))
                continue;
            // The shared copy keeps the rule alive after its entry is erased and lets it run
            // without m_rulesMutex, which a handler needs free to call addRule or clearRules.
            rule = it->rule;
            // With uses 2 the first match leaves 1 and the second brings it to 0 and erases the
            // entry; -1 is not above 0 and so never counts down.
            if (it->usesLeft > 0 && --it->usesLeft == 0)
                m_rules.erase(it);
            break;
        }
    }
    if (!rule)
        return false;
    switch (rule->action) {
    case SimRule::Action::Ignore:
        break;
    case SimRule::Action::Handle:
        if (rule->handler)
            rule->handler(*this, request);
        break;
    case SimRule::Action::Answer:
    case SimRule::Action::Reject: {
        const FieldGroup answer = rule->action == SimRule::Action::Reject
                                      ? requestReject(request.requestId, rule->rejectText)
                                      : (rule->answer ? rule->answer(request) : FieldGroup());
        // Most answers go back on the connection that asked: no list of targets to make.
        const auto targets = rule->answerOn ? select(*rule->answerOn) : std::vector<std::shared_ptr<Connection>>{};
        // With copies 2 and an answerOn that selects three connections, six copies of the one
        // answer go out.
        for (int copy = 0; copy < rule->copies; ++copy) {
            if (!rule->answerOn)
                deliver(connection, answer, rule->delayMs);
            for (const auto &target : targets)
                deliver(target, answer, rule->delayMs);
        }
        break;
    }
    }
    // True even when nothing was sent, as for Ignore, so the built-in answers stay silent.
    return true;
}

bool SimServer::answerBuiltIn(const std::shared_ptr<Connection> &connection, const SimRequest &request)
{
    if (answerFromBook(connection, request))
        return true;
    if (request.type == IFixDefs::MSGTYPE_ZELQREQUEST && !request.commandCode.empty())
        return answerLoginCommand(connection, request);
    if (request.type == IFixDefs::MSGTYPE_ZELQXMLMESSAGE)
        return answerXmlCommand(connection, request);
    if (request.type == IFixDefs::MSGTYPE_MARKETDATAREQUEST)
        return answerPriceHistory(connection, request);
    if (request.type != IFixDefs::MSGTYPE_USERREQUEST ||
        request.message->getInt(IFixDefs::FLDTAG_USERREQUESTTYPE) != IFixDefs::USERREQUESTTYPE_OBTAINTOKEN)
        return false;
    bool tokens = false;
    {
        std::lock_guard lock(m_dataMutex);
        const auto account = m_data.accounts.find(request.user);
        tokens = account != m_data.accounts.end() && account->second.tokens;
    }
    // issueToken is called after m_dataMutex is released, since it takes a lock of its own and
    // goes through runOnIo.
    const std::string answer = tokens ? issueToken(request.user) : "SSO token errorCode=1 not offered";
    deliver(connection, userResponse(request.requestId, answer), 0);
    return true;
}

bool SimServer::answerLoginCommand(const std::shared_ptr<Connection> &connection, const SimRequest &request)
{
    std::optional<std::string> result;
    {
        std::lock_guard lock(m_dataMutex);
        const auto account = m_data.accounts.find(request.user);
        // The account pointer leads into m_data, so it is used only under the lock; the result is
        // a string of its own and can be sent afterwards.
        result = loginResultText(m_data, account == m_data.accounts.end() ? nullptr : &account->second,
                                 request.commandCode);
    }
    if (!result)
        return false;
    deliver(connection, qelResponse(request.requestId, *result), 0);
    return true;
}

bool SimServer::answerXmlCommand(const std::shared_ptr<Connection> &connection, const SimRequest &request)
{
    const std::optional<DecodedXmlCommand> command = decodeXmlCommand(*request.message);
    if (!command)
        return false;
    // The session start is answered by a pushed properties document.
    const bool sessionStart = command->command == "SessionInitMsg";
    std::optional<std::string> document;
    {
        std::lock_guard lock(m_dataMutex);
        const auto account = m_data.accounts.find(request.user);
        document = xmlCommandAnswerText(m_data, account == m_data.accounts.end() ? nullptr : &account->second,
                                        sessionStart ? "GetSystemRules" : command->command);
    }
    if (!document)
        return false;
    // A session start is looked up as GetSystemRules and goes out as a push without a request id;
    // other commands get a response that carries theirs.
    deliver(connection, sessionStart ? qelMessage(*document) : rtmpResponse(command->requestId.value_or(""), *document),
            0);
    return true;
}

bool SimServer::answerPriceHistory(const std::shared_ptr<Connection> &connection, const SimRequest &request)
{
    std::optional<FieldGroup> answer;
    {
        std::lock_guard lock(m_dataMutex);
        answer = priceHistoryAnswer(m_data, *request.message, request.requestId);
    }
    if (!answer)
        return false;
    deliver(connection, *answer, 0);
    return true;
}

void SimServer::deliver(const std::shared_ptr<Connection> &connection, const FieldGroup &message, int delayMs)
{
    // Most messages are due at once: the clock is read only when a pause applies.
    if (delayMs > 0 || m_messageDelayMs > 0) {
        const auto now = std::chrono::steady_clock::now();
        auto at = now + std::chrono::milliseconds(delayMs);
        // With a pause of 50 ms, three messages handed over at time 0 leave at 50, 100 and 150;
        // one with a delayMs of 30 on an idle connection leaves at 80. nextSendAt is kept per
        // connection, so one does not hold up another.
        if (m_messageDelayMs > 0) {
            // Each message waits the pause after the one before it.
            at = std::max(at, connection->nextSendAt) + std::chrono::milliseconds(m_messageDelayMs);
            connection->nextSendAt = at;
        }
        if (at > now) {
            deliverLater(connection, message, at);
            return;
        }
    }
    if (connection->open && connection->loggedIn)
        connection->link->send(FrameKind::Message, message);
}

void SimServer::deliverLater(const std::shared_ptr<Connection> &connection, const FieldGroup &message,
                             std::chrono::steady_clock::time_point at)
{
    // The handler holds the timer, the message copy and the connection, so all three last until it
    // runs, even after the caller's message is gone.
    auto timer = std::make_shared<asio::steady_timer>(m_io, at);
    auto copy = std::make_shared<FieldGroup>(message);
    timer->async_wait([connection, timer, copy](const asio::error_code &ec) {
        // Checked again at this point, because the connection may have closed, logged out or been
        // frozen during the wait.
        if (!ec && connection->open && connection->loggedIn && !connection->frozen)
            connection->link->send(FrameKind::Message, *copy);
    });
}

void SimServer::sendControl(const std::shared_ptr<Connection> &connection, const FieldGroup &frame)
{
    if (connection->open)
        connection->link->send(FrameKind::Control, frame);
}

std::vector<std::shared_ptr<SimServer::Connection>> SimServer::select(const SimTarget &target) const
{
    // The result holds shared pointers of its own, so callers may erase from m_connections while
    // looping over it, as dropLinks does through onClosed.
    std::vector<std::shared_ptr<Connection>> chosen;
    for (const auto &[id, connection] : m_connections) {
        bool take = false;
        switch (target.kind) {
        case SimTarget::Kind::All:
            take = true;
            break;
        case SimTarget::Kind::Trading:
            take = connection->serverName.empty();
            break;
        case SimTarget::Kind::Price:
            take = connection->serverName == p::kPriceServer;
            break;
        case SimTarget::Kind::Chart:
            take = connection->serverName == p::kChartServer;
            break;
        case SimTarget::Kind::Connection:
            take = id == target.connection;
            break;
        case SimTarget::Kind::User:
            // A connection without a session matches no user, even if it has a helloUser.
            take = connection->session && connection->session->user == target.user;
            break;
        }
        if (take)
            chosen.push_back(connection);
    }
    return chosen;
}

std::shared_ptr<SimServer::Connection> SimServer::findConnection(int id) const
{
    const auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second;
}

// ---- scripting and faults -----------------------------------------------------------

// ---- timed pushes ---------------------------------------------------------------------

void SimServer::startTimers()
{
    // The pushes are copied out, so later changes of m_data.timedPushes do not alter timers
    // already running.
    std::vector<SimTimedPush> pushes;
    {
        std::lock_guard lock(m_dataMutex);
        pushes = m_data.timedPushes;
    }
    for (const SimTimedPush &timed : pushes)
        repeat(std::chrono::milliseconds(timed.everyMs), [this, timed] {
            // The target is resolved at each tick, so connections that logged in after the start
            // are served too.
            for (const auto &connection : select(timed.target))
                if (connection->loggedIn)
                    deliver(connection, qelMessage(timed.qelText), 0);
        });
    // A rate of 4 gives 250000000 ns, one tick every 250 ms.
    if (m_options.tickerRate > 0)
        repeat(std::chrono::nanoseconds(1000000000LL / m_options.tickerRate), [this] { pushNextOfferPrice(); });
}

// Runs tick every period on the I/O thread, on a fixed schedule so that a slow tick does
// not lower the rate. The server owns the timer; a timer destroyed ends its schedule.
void SimServer::repeat(std::chrono::nanoseconds every, std::function<void()> tick)
{
    // Held by unique_ptr so that a timer keeps its address when the vector grows: waitAndTick's
    // handler holds a reference to it.
    m_timers.push_back(std::make_unique<asio::steady_timer>(m_io, std::chrono::steady_clock::now() + every));
    waitAndTick(*m_timers.back(), every, std::make_shared<const std::function<void()>>(std::move(tick)));
}

void SimServer::waitAndTick(asio::steady_timer &timer, std::chrono::nanoseconds every,
                            std::shared_ptr<const std::function<void()>> tick)
{
    timer.async_wait([this, &timer, every, tick](const asio::error_code &ec) {
        // On an error the timer may already be destroyed, so its reference is not touched.
        if (ec)
            return;
        (*tick)();
        // Counted from the last expiry, not from now: with a period of 100 ms and a tick that
        // takes 30 ms, the tick at 100 is followed by one at 200, not 230. Ticks missed in a stall
        // are made up one after another.
        timer.expires_at(timer.expiry() + every);
        waitAndTick(timer, every, tick);
    });
}

// One offer per tick, in turn, moved by the book's seeded walk, with what it triggers.
void SimServer::pushNextOfferPrice() { publish(m_book->tick().updates); }

void SimServer::changeData(const std::function<void(SimData &)> &change)
{
    // change runs on the calling thread with this mutex held. It must not call methods that wait
    // for the I/O thread, which may itself be waiting for the mutex to answer a request.
    std::lock_guard lock(m_dataMutex);
    change(m_data);
    m_book->adoptSettings(m_data);
}

void SimServer::addRule(SimRule rule)
{
    const int uses = rule.uses;
    std::lock_guard lock(m_rulesMutex);
    // The remaining uses are counted beside the rule, because the rule itself is shared as const.
    // Appending gives older rules precedence.
    m_rules.push_back({std::make_shared<const SimRule>(std::move(rule)), uses});
}

void SimServer::clearRules()
{
    std::lock_guard lock(m_rulesMutex);
    m_rules.clear();
}

void SimServer::push(const FieldGroup &message, SimTarget target, int channel)
{
    runOnIo([&] {
        // excludedChannels is a bit mask taken from the client's exclude frame: 5 holds back
        // channels 1 and 4 and lets 2 through. Channel 0 is never held back.
        for (const auto &connection : select(target))
            if (connection->loggedIn && !(connection->excludedChannels & channel))
                deliver(connection, message, 0);
    });
}

void SimServer::sendTo(int connectionId, const FieldGroup &message, int delayMs)
{
    runOnIo([&] {
        if (auto connection = findConnection(connectionId))
            deliver(connection, message, delayMs);
    });
}

// Cuts the links without a status frame and leaves the sessions in m_sessions. onClosed is called
// here directly, so the connections are gone from m_connections when the method returns.
void SimServer::dropLinks(SimTarget target)
{
    runOnIo([&] {
        for (const auto &connection : select(target)) {
            connection->link->detach();
            connection->link->close("dropped by the test");
            onClosed(connection, "dropped");
        }
    });
}

void SimServer::setReconnectPolicy(ReconnectPolicy policy)
{
    runOnIo([&] { m_policy = policy; });
}

void SimServer::endSession(SimTarget target, const std::string &code, const std::string &why)
{
    runOnIo([&] {
        for (const auto &connection : select(target)) {
            FieldGroup status;
            status.setString(p::kType, p::kStatus);
            status.setString(p::kCode, code.c_str());
            status.setString(p::kText, why.c_str());
            // The status is sent before the link is told to close after flushing, so that the
            // client can read the code first; an immediate close could lose it.
            sendControl(connection, status);
            if (connection->session)
                m_sessions.erase(connection->session->id);
            connection->loggedIn = false;
            connection->link->closeAfterFlush("session ended: " + code);
        }
    });
}

void SimServer::sendRaw(SimTarget target, const std::string &bytes)
{
    runOnIo([&] {
        for (const auto &connection : select(target))
            connection->link->sendBytes(bytes);
    });
}

// Unlike stopReading, this does not pause the link: frames still arrive, and onFrame throws them
// away.
void SimServer::freeze(SimTarget target, bool frozen)
{
    runOnIo([&] {
        for (const auto &connection : select(target))
            connection->frozen = frozen;
    });
}

void SimServer::stopReading(SimTarget target, bool stopped)
{
    runOnIo([&] {
        for (const auto &connection : select(target))
            connection->link->pauseReading(stopped);
    });
}

void SimServer::setMessageDelay(int milliseconds)
{
    // Messages already waiting keep the time they were given.
    runOnIo([&] { m_messageDelayMs = milliseconds; });
}

std::string SimServer::issueToken(const std::string &user)
{
    std::string token;
    runOnIo([&] {
        // m_tokens is written on the I/O thread, while m_issued has its own mutex so that
        // issuedTokens can read it without waiting for that thread.
        token = std::string("T").append(transport::randomHex(16));
        m_tokens[token] = user;
    });
    std::lock_guard lock(m_issuedMutex);
    m_issued.push_back(token);
    return token;
}

std::vector<std::string> SimServer::issuedTokens() const
{
    std::lock_guard lock(m_issuedMutex);
    return m_issued;
}

// Unlike dropLinks, this also erases the session, and unlike endSession it sends no status first.
void SimServer::closeSessions(SimTarget target)
{
    runOnIo([&] {
        for (const auto &connection : select(target)) {
            if (connection->session)
                m_sessions.erase(connection->session->id);
            connection->link->detach();
            connection->link->close("session closed by the server");
            onClosed(connection, "session closed");
        }
    });
}

// ---- queries ------------------------------------------------------------------------

std::vector<SimLoggedMessage> SimServer::receivedMessages() const { return m_log.messages(); }
void SimServer::clearLog() { m_log.clear(); }
// A false result means something only with m_options.logMessages set, as no bytes are recorded
// without it.
bool SimServer::receivedBytesContain(const std::string &bytes) const { return m_log.bytesContain(bytes); }

std::vector<SimConnectionInfo> SimServer::connections() const
{
    std::vector<SimConnectionInfo> infos;
    runOnIo([&] {
        for (const auto &[id, c] : m_connections)
            infos.push_back({id, c->serverName, c->terminal, c->session ? c->session->user : c->helloUser,
                             c->session ? c->session->id : "", c->loginMode, c->agent, c->application,
                             c->loggedIn, c->open, c->excludedChannels});
    });
    return infos;
}

bool SimServer::waitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // pred runs on the calling thread about every 2 ms and is tested before the deadline, so it
    // runs at least once even with a timeout of 0. Waiting on the I/O thread would block the very
    // work that is awaited.
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace ztg::sim
