// The login handshake of a connection: the station's greeting, the login (a proof of the
// password, or the password itself where it may travel), the server's answer, and the
// resume of a session after a lost link. Runs on the connection's I/O thread.
#include "transport/ConnectionCore.h"

#include "transport/ControlFrames.h"
#include "transport/LoginProof.h"
#include "transport/ScramProof.h"
#include "transport/SessionProtocol.h"
#include "transport/TransportLog.h"

#include <algorithm>

namespace ztg::transport {

namespace p = protocol;

namespace {

// Keeps the order the server sent and any repeated names. A missing list gives an empty result,
// and an item lacking its name or its value is skipped whole, so callers never see half a pair.
TextPairs readPairs(const FieldGroup &group, const char *tag)
{
    TextPairs pairs;
    if (IFieldGroupList *list = group.getGroupList(tag))
        for (int i = 0; i < list->size(); ++i) {
            const IFieldGroup *item = list->get(i);
            const char *name = item->getString(p::kName);
            const char *value = item->getString(p::kValue);
            if (name && value)
                pairs.emplace_back(name, value);
        }
    return pairs;
}

} // namespace

// Takes the greeting that must come before any login, because it carries the salt, iteration count
// and nonce that sendLogin builds its proofs from. The state is filled completely before it is
// published, then the goal decides whether to stop, log in or resume.
void ConnectionCore::onStation(FieldGroup &frame)
{
    if (frame.getInt(p::kOk) != 1) {
        const std::string why = fieldText(frame, p::kText);
        dropLink("station descriptor refused");
        connectFailed("the server refused the station descriptor: " + why);
        return;
    }
    auto station = std::make_shared<StationState>();
    station->loginProperties = readPairs(frame, p::kProperties);
    if (IFieldGroupList *list = frame.getGroupList(p::kSessions))
        for (int i = 0; i < list->size(); ++i) {
            const IFieldGroup *d = list->get(i);
            station->descriptors.push_back(makeRef<TradingSessionDesc>(
                d->getString(p::kDescId), d->getString(p::kDescSubId), d->getString(p::kDescName),
                d->getString(p::kDescDescription), d->getInt(p::kDescPin) == 1));
        }
    // The raw pointers are borrowed from the references in descriptors, so the array is valid only
    // as long as this StationState lives. The null entry at the end lets a reader walk it without
    // a count; with no descriptors it holds just that null.
    for (const auto &d : station->descriptors)
        station->descriptorArray.push_back(d.get());
    station->descriptorArray.push_back(nullptr);
    station->salt = fieldText(frame, p::kSalt);
    station->iterations = frame.getInt(p::kIterations);
    station->nonce = fieldText(frame, p::kNonce);
    m_nonce = station->nonce;
    {
        // The history takes its own share of the state, so a later greeting that replaces
        // m_station does not by that alone destroy descriptors whose pointers are still in use.
        std::lock_guard lock(m_stateMutex);
        m_history.push_back(station);
        m_station = station;
    }
    switch (m_goal) {
    case Goal::Describe:
        ++m_stepGeneration;
        m_phase = Phase::Described;
        completeCall(true);
        break;
    case Goal::Open:
        sendLogin();
        break;
    case Goal::Reconnect:
        // After a lost link the old session is resumed by default; a full login is sent only while
        // m_reloginPending is set, and onLoginOk clears that again.
        if (m_reloginPending)
            sendLogin();
        else
            sendResume();
        break;
    }
}

// Needs both the setting and a live link, and then either encryption or a loopback host reached
// without a proxy. For example, a loopback url over tcp with proxyHost set gives false, and
// sendLogin falls back to the proof.
bool ConnectionCore::passwordMayTravelPlain() const
{
    if (!m_settings.doNotHashPassword || !m_link)
        return false;
    // The URL's own host, not the socket's peer: behind a local proxy the peer is the proxy.
    return m_link->isEncrypted() || (m_identity.url.hasLoopbackHost() && m_settings.proxyHost.empty());
}

// Builds one login frame and picks exactly one mode, in this order: join, token, plain password,
// proof. The order matters: a companion with a token must still join its session, and a token must
// never be treated as a password.
void ConnectionCore::sendLogin()
{
    std::shared_ptr<const StationState> station;
    Ref<TradingSessionDesc> selected;
    {
        // Both members are copied under the lock so that the hashing and sending below run without
        // holding it.
        std::lock_guard lock(m_stateMutex);
        station = m_station;
        selected = m_selected;
    }
    // With no session chosen by the caller, the first one the server listed is used; if it listed
    // none, no session ids are set from a descriptor.
    if (!selected && station && !station->descriptors.empty())
        selected = station->descriptors.front();
    FieldGroup login = controlFrame(p::kLogin);
    const std::string clientNonce = randomHex(16);
    // Only the proof mode fills this in. Without the clearing, a value left from an earlier
    // attempt would make onLoginOk demand a signature that this login's mode never asked for.
    m_expectedServerSignature.clear();
    const std::string &user = m_join == Join::BySession ? m_joinUser : m_identity.user;
    login.setString(p::kUser, user.c_str());
    login.setString(p::kClientNonce, clientNonce.c_str());
    if (selected) {
        login.setString(p::kTradingSessionId, selected->getID());
        login.setString(p::kTradingSubId, selected->getSubID());
    }
    if (m_join == Join::BySession && !m_joinSubId.empty())
        login.setString(p::kTradingSubId, m_joinSubId.c_str());
    // Joins the codes with commas and no spaces: "A" and "B" become "A,B", and an empty list sends
    // an empty string.
    std::string extra;
    for (const std::string &code : m_options.extraCodes)
        extra += (extra.empty() ? "" : ",") + code;
    login.setString(p::kExtra, extra.c_str());
    login.setInt(p::kTokenKeyRequired, m_options.tokenKeyRequired ? 1 : 0);
    login.setInt(p::kExcludedChannels, m_excludedChannels.load());

    const std::string salt = station ? station->salt : "";
    const int iterations = station ? station->iterations : 1;
    if (m_join != Join::None || !m_identity.companionOf.empty()) {
        login.setString(p::kMode, p::kModeJoin);
        // An explicit join names its own session and takes precedence; otherwise the connection is
        // a companion and joins the trading session it was created from.
        const std::string &sid = m_join != Join::None ? m_joinSessionId : m_identity.companionOf;
        login.setString(p::kSessionId, sid.c_str());
        // Without the login's join key there is nothing to prove: the server refuses.
        if (!m_joinKey.empty()) {
            // Made from both nonces and the user as well as the join key, so the proof differs
            // with each attempt's new client nonce.
            const std::string proof = loginProof(m_joinKey, p::kProofPurposeJoin, m_nonce, clientNonce, user);
            login.setString(p::kJoinProof, proof.c_str());
        }
        if (m_identity.credential == ConnectionIdentity::Credential::Token)
            login.setString(p::kToken, m_secret.c_str());
    } else if (m_identity.credential == ConnectionIdentity::Credential::Token) {
        login.setString(p::kMode, p::kModeToken);
        login.setString(p::kToken, m_secret.c_str());
    } else if (passwordMayTravelPlain()) {
        login.setString(p::kMode, p::kModePlain);
        login.setString(p::kPassword, m_secret.c_str());
        if (m_options.pin)
            login.setString(p::kPin, m_options.pin->c_str());
    } else {
        // The count comes from the server, so it is checked before any hashing: a low one would
        // make the password cheap to guess from the proof, a huge one would keep the I/O thread
        // busy. Both bounds are themselves accepted.
        if (iterations < kMinProofIterations || iterations > kMaxProofIterations) {
            refuseLogin("The server asked for " + std::to_string(iterations) +
                        " iterations of the password hash; only " + std::to_string(kMinProofIterations) + " to " +
                        std::to_string(kMaxProofIterations) + " are accepted.");
            return;
        }
        if (m_settings.doNotHashPassword)
            transportLog("connection %s: the password is proved, not sent, over a link that is "
                         "neither encrypted nor straight to a loopback host", m_identity.url.toString().c_str());
        login.setString(p::kMode, p::kModeProof);
        // A failure while hashing becomes a refused login, so the waiting call gets an answer
        // instead of the exception leaving this method. The frame has not been sent at that point.
        try {
            const std::string auth = scramAuthMessage(user, clientNonce, m_nonce, salt, iterations);
            // Besides the proof, this call yields the signature that the server must return;
            // onLoginOk compares it.
            login.setString(p::kProof,
                            scramClientProof(m_secret, salt, iterations, auth, &m_expectedServerSignature).c_str());
            if (m_options.pin) {
                // The suffix on the client nonce gives the pin a different message from the
                // password's, so equal pin and password still yield different proofs. No signature
                // is requested here, which leaves the password's expected one in place.
                const std::string pinAuth =
                    scramAuthMessage(user, clientNonce + kScramPinNonceSuffix, m_nonce, salt, iterations);
                login.setString(p::kPinProof, scramClientProof(*m_options.pin, salt, iterations, pinAuth).c_str());
            }
        } catch (const std::exception &failure) {
            refuseLogin(std::string("The login proof could not be made: ") + failure.what());
            return;
        }
    }
    // Only the option's name is logged, since its value could be private to the caller.
    for (const auto &[name, value] : m_options.others)
        transportLog("connection %s: open option '%s' is not known and not sent",
                     m_identity.url.toString().c_str(), name.c_str());
    sendControl(login);
    m_phase = Phase::AwaitLogin;
    armStepTimer("waiting for the login answer of " + m_identity.url.toString(), loginStepTimeout());
}

void ConnectionCore::onLoginOk(FieldGroup &frame)
{
    // Mutual proof: a server that does not know the password's ServerKey is not ours.
    const std::string expected = std::exchange(m_expectedServerSignature, std::string());
    // The expected value was moved out above, so it serves one answer only. It is empty after a
    // join, token or plain login, and the check is then skipped.
    if (!expected.empty() && !equalInConstantTime(fieldText(frame, p::kServerSignature), expected)) {
        refuseLogin("The server did not prove that it knows the password.");
        return;
    }
    auto login = std::make_shared<LoginState>();
    login->sessionId = std::make_shared<const std::string>(fieldText(frame, p::kSessionId));
    login->resumeKey = fieldText(frame, p::kResumeKey);
    login->joinKey = fieldText(frame, p::kJoinKey);
    login->userKind = frame.getInt(p::kUserKind);
    login->userId = frame.getInt(p::kUserId);
    login->tokenSupported = frame.getInt(p::kTokenSupported) == 1;
    login->companions = frame.getInt(p::kCompanions);
    login->sessionProperties = readPairs(frame, p::kSessionProperties);
    login->connectionProperties = readPairs(frame, p::kConnectionProperties);
    for (auto &[code, data] : readPairs(frame, p::kExtra))
        login->extraData.emplace(code, std::move(data));
    {
        std::lock_guard lock(m_stateMutex);
        m_history.push_back(login);
        m_login = login;
    }
    m_link->setSessionId(login->sessionId);
    // A password is kept, because sendLogin needs it again when a later reconnect has to log in
    // anew.
    if (m_identity.credential == ConnectionIdentity::Credential::Token) {
        // A token opens one login; it is worth nothing afterwards.
        wipe(m_secret);
    }
    ++m_stepGeneration;
    m_phase = Phase::Open;
    m_open = true;
    publishSendTarget();
    // Clearing these gives the next lost link its full number of attempts and lets it try a resume
    // first.
    m_reconnectAttempt = 0;
    m_reloginAttempt = 0;
    m_reloginPending = false;
    startHeartbeat();
    transportLog("connection %s: logged in", m_identity.url.toString().c_str());
    if (m_goal == Goal::Open)
        completeCall(true);
    else
        report(ISessionStatus::STATUSCODE_LOGGEDIN, ISessionStatus::MSGCODE_CONNECTED, "logged in again");
}

// Gives up from this side, when the login cannot be made or the server fails its proof. Outside
// the first open it goes straight to reloginFailed without counting attempts, unlike
// onLoginReject, which may try again.
void ConnectionCore::refuseLogin(const std::string &why)
{
    transportWarning("connection %s: login given up: %s", m_identity.url.toString().c_str(), why.c_str());
    dropLink("login given up");
    if (m_goal == Goal::Open) {
        ++m_stepGeneration;
        m_phase = Phase::Idle;
        completeCall(false, why);
    } else {
        reloginFailed(why);
    }
}

void ConnectionCore::onLoginReject(FieldGroup &frame)
{
    const std::string why = fieldText(frame, p::kText);
    const int code = frame.getInt(p::kCode);
    transportLog("connection %s: login refused: %s", m_identity.url.toString().c_str(), why.c_str());
    dropLink("login refused");
    if (m_goal == Goal::Open) {
        m_phase = Phase::Idle;
        completeCall(false, why.empty() ? "The server refused the login." : why, code);
        return;
    }
    // At least one attempt is always counted. With reloginAttempts at 3, the first and second
    // refusals schedule a reconnect and the third gives up; 0 gives up on the first, just as 1
    // does.
    if (++m_reloginAttempt >= std::max(m_settings.reloginAttempts, 1))
        reloginFailed(why);
    else
        scheduleReconnect();
}

// Presents the session id and resume key of the last successful login in place of a credential. If
// there was none, both go out empty and the decision is left to the server.
void ConnectionCore::sendResume()
{
    std::shared_ptr<const LoginState> login;
    {
        std::lock_guard lock(m_stateMutex);
        login = m_login;
    }
    FieldGroup resume = controlFrame(p::kResume);
    resume.setString(p::kSessionId, login ? login->sessionId->c_str() : "");
    resume.setString(p::kResumeKey, login ? login->resumeKey.c_str() : "");
    resume.setInt(p::kExcludedChannels, m_excludedChannels.load());
    sendControl(resume);
    m_phase = Phase::AwaitResume;
    armStepTimer("waiting for the server to resume the session", loginStepTimeout());
}

} // namespace ztg::transport
