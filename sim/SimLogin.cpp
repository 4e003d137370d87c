// The simulated server's side of the login handshake: station descriptor, login checks
// (password proof or plain password, PIN, token, joining a session) and resumption.
#include "SimServer.h"
#include "SimLoginResults.h"
#include "SimServerParts.h"

#include "transport/LoginProof.h"
#include "transport/ScramProof.h"
#include "transport/SessionProtocol.h"

#include <cstdio>
#include <sstream>

namespace ztg::sim {

namespace p = transport::protocol;
using transport::FieldGroup;
using transport::FieldGroupList;

namespace {

constexpr const char *kWrongCredentials = "Wrong user name or password.";

// A missing field and an empty one look the same here; code that must tell them apart, as for a
// PIN or a token, calls getString itself.
std::string text(const FieldGroup &group, const char *tag)
{
    const char *value = group.getString(tag);
    return value ? value : "";
}

FieldGroup control(const char *type)
{
    FieldGroup frame;
    frame.setString(p::kType, type);
    return frame;
}

void setPairs(FieldGroup &frame, const char *tag, const TextPairs &pairs)
{
    auto list = std::make_unique<FieldGroupList>();
    for (const auto &[name, value] : pairs) {
        FieldGroup &item = list->appendGroup();
        item.setString(p::kName, name.c_str());
        item.setString(p::kValue, value.c_str());
    }
    frame.setGroupList(tag, std::move(list));
}

// Empty items are dropped but spaces are not trimmed: "139,,7" gives "139" and "7", while "139, 7"
// gives " 7" as its second code.
std::vector<std::string> codesOf(const std::string &extra)
{
    std::vector<std::string> codes;
    std::stringstream stream(extra);
    std::string code;
    while (std::getline(stream, code, ','))
        if (!code.empty())
            codes.push_back(code);
    return codes;
}

/// The salt a server shows for an unknown user, stable per user, so that the challenge
/// does not tell which users exist.
/// The iteration count shown for an unknown user: the one the sample accounts use.
constexpr int kDecoyIterations = 4096;

std::string decoySalt(const std::string &user) { return transport::deriveLoginKey(user, "5eed", 1).substr(0, 32); }

/// The trading sessions shown to an unknown user: those of an account picked by the
/// name, stable per user, so that the list looks like any user's.
const std::vector<std::string> &decoySessions(const std::map<std::string, SimAccount> &accounts,
                                              const std::string &user)
{
    static const std::vector<std::string> none;
    if (accounts.empty())
        return none;
    auto picked = accounts.begin();
    // The hash modulo the count is the step within the map: with 3 accounts and a hash of 7, the
    // second account is picked (7 % 3 = 1). The returned reference points into accounts, so the
    // caller keeps m_dataMutex while using it.
    std::advance(picked, std::hash<std::string>{}(user) % accounts.size());
    return picked->second.tradingSessions;
}

} // namespace

// Answers a hello with the station descriptor, which holds what the client needs to compute its
// proof: salt, iterations and a new nonce. Later steps read the connection fields set here, and
// answerLogin refuses a login before greeted is set.
void SimServer::onHello(const std::shared_ptr<Connection> &connection, FieldGroup &frame)
{
    connection->agent = text(frame, p::kAgent);
    connection->application = text(frame, p::kApplication);
    connection->clientAddress = text(frame, p::kClientAddress);
    connection->terminal = text(frame, p::kTerminal);
    connection->serverName = text(frame, p::kServerName);
    connection->helloUser = text(frame, p::kUser);
    connection->greeted = true;
    connection->nonce = transport::randomHex(16);

    FieldGroup station = control(p::kStation);
    std::lock_guard lock(m_dataMutex);
    const SimServerKind *kind = serverKindLocked(connection);
    if (!m_data.stationAvailable || (kind && kind->refuseStation)) {
        station.setInt(p::kOk, 0);
        station.setString(p::kText, m_data.stationRefusal.c_str());
        sendControl(connection, station);
        return;
    }
    station.setInt(p::kOk, 1);
    TextPairs properties{{"version", m_data.version}};
    properties.insert(properties.end(), m_data.loginProperties.begin(), m_data.loginProperties.end());
    setPairs(station, p::kProperties, properties);
    // From here on a known and an unknown user get the same fields, the latter with decoy values.
    // Adding a field for one of them alone would tell them apart.
    const auto account = m_data.accounts.find(connection->helloUser);
    const bool known = account != m_data.accounts.end();
    auto sessions = std::make_unique<FieldGroupList>();
    for (const std::string &name :
         known ? account->second.tradingSessions : decoySessions(m_data.accounts, connection->helloUser)) {
        const SimTradingSession &session = m_data.tradingSessions.at(name);
        FieldGroup &desc = sessions->appendGroup();
        desc.setString(p::kDescId, session.id.c_str());
        desc.setString(p::kDescSubId, session.subId.c_str());
        desc.setString(p::kDescName, session.name.c_str());
        desc.setString(p::kDescDescription, session.description.c_str());
        desc.setInt(p::kDescPin, session.pinRequired ? 1 : 0);
    }
    station.setGroupList(p::kSessions, std::move(sessions));
    station.setString(p::kSalt, known ? account->second.salt.c_str() : decoySalt(connection->helloUser).c_str());
    station.setInt(p::kIterations, known ? account->second.iterations : kDecoyIterations);
    station.setString(p::kNonce, connection->nonce.c_str());
    sendControl(connection, station);
}

// May be called with m_dataMutex held, as onLogin does, so it must not take that mutex. The new
// nonce makes proofs computed for the earlier challenge useless; it is not part of the reject, and
// onHello draws and sends another.
void SimServer::rejectLogin(const std::shared_ptr<Connection> &connection, const std::string &why)
{
    FieldGroup reject = control(p::kLoginReject);
    reject.setString(p::kText, why.c_str());
    reject.setInt(p::kCode, 1);
    sendControl(connection, reject);
    connection->nonce = transport::randomHex(16);
}

// The caller holds m_dataMutex, and the pointer is for use under that lock. Null means no special
// behaviour: the connection gave no server name or one without an entry.
SimServerKind *SimServer::serverKindLocked(const std::shared_ptr<Connection> &connection)
{
    if (connection->serverName.empty())
        return nullptr;
    const auto kind = m_data.serverKinds.find(connection->serverName);
    return kind == m_data.serverKinds.end() ? nullptr : &kind->second;
}

void SimServer::onLogin(const std::shared_ptr<Connection> &connection, FieldGroup &frame)
{
    int delayMs = 0;
    {
        // The block ends the lock before answerLogin, since checkLogin and acceptLogin take the
        // same mutex.
        std::lock_guard lock(m_dataMutex);
        if (SimServerKind *kind = serverKindLocked(connection)) {
            delayMs = kind->loginDelayMs;
            // With refuseLogins at 2, two logins are refused and the third goes on. A refusal is
            // sent at once, without the delay.
            if (kind->refuseLogins > 0) {
                --kind->refuseLogins;
                rejectLogin(connection, "The server refuses this login.");
                return;
            }
        }
    }
    if (delayMs <= 0) {
        answerLogin(connection, frame);
        return;
    }
    // The handler holds the timer, whose destruction would cancel the wait, and a copy of the
    // frame, because the caller's frame may be gone when it runs. The connection may close
    // meanwhile, so open is checked first.
    auto timer = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(delayMs));
    auto copy = std::make_shared<FieldGroup>(frame);
    timer->async_wait([this, timer, connection, copy](const std::error_code &error) {
        if (!error && connection->open)
            answerLogin(connection, *copy);
    });
}

void SimServer::answerLogin(const std::shared_ptr<Connection> &connection, FieldGroup &frame)
{
    // A login needs an earlier hello and is refused on a connection already logged in. The test
    // stands here rather than in onLogin, so a delayed login is judged by the state after its
    // wait.
    if (!connection->greeted || connection->loggedIn) {
        rejectLogin(connection, "Login out of order.");
        return;
    }
    if (m_policy == ReconnectPolicy::RefuseLogins) {
        rejectLogin(connection, "Logins are refused.");
        return;
    }
    SimAccount account;
    std::shared_ptr<Session> joined;
    if (std::optional<std::string> refusal = checkLogin(connection, frame, account, joined)) {
        rejectLogin(connection, *refusal);
        return;
    }
    acceptLogin(connection, frame, account, std::move(joined));
}

// Returns the refusal text or nullopt. On success account is a copy that outlives the lock, so
// acceptLogin can use it without reading m_data.accounts.
std::optional<std::string> SimServer::checkLogin(const std::shared_ptr<Connection> &connection, FieldGroup &frame,
                                                 SimAccount &account, std::shared_ptr<Session> &joined)
{
    const std::string mode = text(frame, p::kMode);
    std::string user = text(frame, p::kUser);
    // Taking the nonce out of the connection makes it good for one attempt, whatever the outcome;
    // proofs are refused when it is empty.
    const std::string nonce = std::exchange(connection->nonce, "");
    std::lock_guard lock(m_dataMutex);

    if (mode == p::kModeJoin) {
        // One answer for an unknown session and a wrong proof: ids are not to be probed.
        const std::string refused = "The session cannot be joined.";
        // An empty joinKey marks a session that itself joined another; acceptLogin gives it no
        // key, so it cannot be joined in turn.
        const auto session = m_sessions.find(text(frame, p::kSessionId));
        if (session == m_sessions.end() || session->second->joinKey.empty())
            return refused;
        const char *proof = frame.getString(p::kJoinProof);
        if (!proof || nonce.empty() ||
            !transport::equalInConstantTime(transport::loginProof(session->second->joinKey, p::kProofPurposeJoin,
                                                                  nonce, text(frame, p::kClientNonce), user),
                                            proof))
            return refused;
        joined = session->second;
        const SimAccount &owner = m_data.accounts.at(joined->user);
        if (!user.empty() && user != owner.user && user != std::to_string(owner.userId))
            return std::string("The user does not own that session.");
        if (const char *token = frame.getString(p::kToken)) {
            const auto issued = m_tokens.find(token);
            if (issued == m_tokens.end() || issued->second != owner.user)
                return std::string("The token is not valid.");
            m_tokens.erase(issued);
        }
        account = owner;
        return std::nullopt;
    }

    // The token is erased before the remaining checks, so it is spent even when the login then
    // fails, for example on an unavailable trading session.
    if (mode == p::kModeToken) {
        const auto issued = m_tokens.find(text(frame, p::kToken));
        if (issued == m_tokens.end() || issued->second != user)
            return std::string("The token is not valid.");
        m_tokens.erase(issued);
    }
    const auto found = m_data.accounts.find(user);
    if (found == m_data.accounts.end())
        return std::string(kWrongCredentials);
    account = found->second;
    const std::string clientNonce = text(frame, p::kClientNonce);
    // Checks one secret, the password or a PIN, against its keys. In plain mode the stored key is
    // derived again from the secret sent, and only over an encrypted or loopback link; any other
    // case returns false and reads as a wrong secret. Otherwise the client's proof is tested
    // against this attempt's nonces.
    auto proves = [&](const transport::ScramKeys &keys, const std::string &nonceSuffix, const char *proofTag,
                      const char *plainTag) {
        if (mode == p::kModePlain) {
            const char *secret = frame.getString(plainTag);
            return secret && (connection->link->isEncrypted() || connection->link->isLoopback()) &&
                   transport::equalInConstantTime(
                       transport::deriveScramKeys(secret, account.salt, account.iterations).storedKey, keys.storedKey);
        }
        const char *proof = frame.getString(proofTag);
        if (!proof || nonce.empty())
            return false;
        // The suffix, empty for the password, makes the PIN's message differ, so a proof for one
        // does not serve for the other.
        const std::string auth =
            transport::scramAuthMessage(user, clientNonce + nonceSuffix, nonce, account.salt, account.iterations);
        if (!transport::scramProofHolds(keys.storedKey, auth, proof))
            return false;
        // Only the password proof sets the server signature; a later PIN check would otherwise
        // overwrite it.
        if (nonceSuffix.empty())
            connection->serverSignature = transport::scramServerSignature(keys.serverKey, auth);
        return true;
    };
    if (mode != p::kModeToken && (mode != p::kModeProof && mode != p::kModePlain))
        return "Unknown login mode '" + mode + "'.";
    // Removes a signature left by an earlier attempt on this connection, as plain and token logins
    // set none.
    connection->serverSignature.clear();
    if (mode != p::kModeToken && !proves(account.keys, "", p::kProof, p::kPassword))
        return std::string(kWrongCredentials);

    // The trading session: the one asked for by sub id, else the first offered.
    const std::string subId = text(frame, p::kTradingSubId);
    std::string chosen;
    for (const std::string &name : account.tradingSessions)
        if (subId.empty() || m_data.tradingSessions.at(name).subId == subId) {
            chosen = name;
            break;
        }
    if (chosen.empty())
        return "The trading session " + subId + " is not available.";
    // A token login skips the PIN as well as the password. A missing PIN gets its own text, while
    // a wrong one and one without stored keys share theirs.
    if (m_data.tradingSessions.at(chosen).pinRequired && mode != p::kModeToken) {
        const auto pinKey = account.pinKeys.find(chosen);
        if (!frame.getString(p::kPinProof) && !frame.getString(p::kPin))
            return std::string("A PIN is required for this trading session.");
        if (pinKey == account.pinKeys.end() || !proves(pinKey->second, transport::kScramPinNonceSuffix, p::kPinProof, p::kPin))
            return std::string("Wrong PIN.");
    }
    // Narrowed to the chosen session, because acceptLogin takes the front of this list.
    account.tradingSessions = {chosen};
    return std::nullopt;
}

void SimServer::acceptLogin(const std::shared_ptr<Connection> &connection, FieldGroup &frame,
                            const SimAccount &account, std::shared_ptr<Session> joined)
{
    // A login that joins still gets a session of its own, with its own id and resume key; it
    // shares the other's trading session and names it as parent.
    auto session = std::make_shared<Session>();
    // Random ids: a session id is no secret, but it must not be guessed either.
    do
        session->id = std::string("S").append(transport::randomHex(16));
    while (m_sessions.count(session->id));
    session->resumeKey = transport::randomHex(16);
    if (!joined)
        session->joinKey = transport::randomHex(p::kJoinKeyBytes);
    session->user = account.user;
    session->tradingSession = joined ? joined->tradingSession : account.tradingSessions.front();
    session->parentId = joined ? joined->id : "";
    m_sessions[session->id] = session;
    connection->session = session;
    connection->loggedIn = true;
    connection->loginMode = text(frame, p::kMode);
    connection->excludedChannels = frame.getInt(p::kExcludedChannels);
    if (m_options.printLogins) {
        std::printf("login: user '%s', application '%s', agent '%s', session %s\n", account.user.c_str(),
                    connection->application.c_str(), connection->agent.c_str(), session->id.c_str());
        std::fflush(stdout);
    }

    FieldGroup ok = control(p::kLoginOk);
    ok.setString(p::kSessionId, session->id.c_str());
    ok.setString(p::kResumeKey, session->resumeKey.c_str());
    if (!session->joinKey.empty())
        ok.setString(p::kJoinKey, session->joinKey.c_str());
    if (!connection->serverSignature.empty())
        ok.setString(p::kServerSignature, connection->serverSignature.c_str());
    ok.setInt(p::kUserKind, account.userKind);
    ok.setInt(p::kUserId, account.userId);
    std::lock_guard lock(m_dataMutex);
    ok.setInt(p::kTokenSupported, account.tokens ? 1 : 0);
    ok.setInt(p::kCompanions, (m_data.priceCompanion ? p::kCompanionPrice : 0) |
                                  (m_data.chartCompanion ? p::kCompanionChart : 0));
    const SimServerKind *kind = serverKindLocked(connection);
    // A kind's list replaces the server's whole list when set, even if it is empty; only an unset
    // one falls back.
    setPairs(ok, p::kSessionProperties,
             kind && kind->sessionProperties ? *kind->sessionProperties : m_data.sessionProperties);
    setPairs(ok, p::kConnectionProperties,
             kind && kind->connectionProperties ? *kind->connectionProperties : m_data.connectionProperties);
    TextPairs extra;
    // Codes withheld from the account and codes without a result are left out silently, so the
    // client may get fewer results than it asked for.
    for (const std::string &code : codesOf(text(frame, p::kExtra))) {
        if (account.withheldExtra.count(code))
            continue;
        if (std::optional<std::string> result = loginResultLocked(account, code))
            extra.emplace_back(code, std::move(*result));
    }
    setPairs(ok, p::kExtra, extra);
    sendControl(connection, ok);
}

void SimServer::onResume(const std::shared_ptr<Connection> &connection, FieldGroup &frame)
{
    const auto session = m_sessions.find(text(frame, p::kSessionId));
    const bool resumable = m_policy == ReconnectPolicy::Accept && session != m_sessions.end() &&
                           transport::equalInConstantTime(session->second->resumeKey, text(frame, p::kResumeKey));
    if (!resumable) {
        // Under a policy other than Accept the session is erased, so it stays lost even if the
        // policy changes back. A wrong resume key under Accept leaves it alone.
        if (session != m_sessions.end() && m_policy != ReconnectPolicy::Accept)
            m_sessions.erase(session);
        // Sent with the refusal so that a login on this connection has a challenge to answer;
        // answerLogin still asks for a hello before it.
        connection->nonce = transport::randomHex(16);
        FieldGroup closed = control(p::kSessionClosed);
        closed.setString(p::kText, "The session is closed.");
        closed.setString(p::kNonce, connection->nonce.c_str());
        sendControl(connection, closed);
        return;
    }
    connection->session = session->second;
    connection->loggedIn = true;
    connection->loginMode = "resume";
    connection->excludedChannels = frame.getInt(p::kExcludedChannels);
    sendControl(connection, control(p::kResumed));
}

} // namespace ztg::sim
