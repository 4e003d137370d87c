#include "session/SSOTokenObtainer.h"

#include "common/ThreadSafeAddRef.h"
#include "protocols/requests/UserRequest.h"
#include "transport/ConnectionManagerEx.h"
#include "transport/GenericException.h"
#include "transport/IFixDefs.h"
#include "transport/ISessionStatus.h"

#include <cstring>

namespace ztg {

using transport::IFixDefs;
using transport::ISessionStatus;

namespace {
constexpr const char *kCanceled = "Canceled";
constexpr const char *kAlreadyRunning = "Already running";
constexpr const char *kNotSupported = "SSO token is not supported";
constexpr const char *kNoRequest = "Failed to create a request";
constexpr const char *kTimeout = "Timeout occurred";
constexpr const char *kSessionLost = "Session lost";
constexpr const char *kNoData = "No data";

bool isErrorAnswer(const char *text) { return std::strstr(text, "ORA-") || std::strstr(text, " errorCode="); }
} // namespace

/// Passes the user response of one request id to its obtainer, until detached.
class SSOTokenObtainer::UserMessageListener final : public TThreadSafeAddRefImpl<transport::IUserMessageListener>
{
public:
    UserMessageListener(SSOTokenObtainer *obtainer, std::string requestId)
        : m_obtainer(obtainer), m_requestId(std::move(requestId))
    {
    }

    void onMessage(transport::IUserSession *, transport::IFieldGroup *message) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_obtainer || !message)
            return;
        const char *type = message->getString(IFixDefs::FLDTAG_MSGTYPE);
        const char *id = message->getString(IFixDefs::FLDTAG_USERREQUESTID);
        if (!type || std::strcmp(type, IFixDefs::MSGTYPE_USERRESPONSE) != 0 || !id || m_requestId != id)
            return;
        const char *text = message->getString(IFixDefs::FLDTAG_USERSTATUSTEXT);
        if (!text)
            m_obtainer->onError(kNoData);
        else if (isErrorAnswer(text))
            m_obtainer->onError(text);
        else
            m_obtainer->onToken(text);
    }

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_obtainer = nullptr;
    }

private:
    std::recursive_mutex m_mutex;
    SSOTokenObtainer *m_obtainer; // guarded by m_mutex
    const std::string m_requestId;
};

/// Tells its obtainer when the connection goes down, until detached.
class SSOTokenObtainer::UserSessionStatusListener final
    : public TThreadSafeAddRefImpl<transport::IUserSessionStatusListener>
{
public:
    explicit UserSessionStatusListener(SSOTokenObtainer *obtainer) : m_obtainer(obtainer) {}

    void onSessionStatus(transport::IUserSession *, transport::ISessionStatus *status) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_obtainer || !status)
            return;
        const int code = status->getStatusCode();
        if (code == ISessionStatus::STATUSCODE_DISCONNECTED || code == ISessionStatus::STATUSCODE_DISCONNECTING)
            m_obtainer->onSessionLost();
    }

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_obtainer = nullptr;
    }

private:
    std::recursive_mutex m_mutex;
    SSOTokenObtainer *m_obtainer; // guarded by m_mutex
};

SSOTokenObtainer::SSOTokenObtainer(transport::IUserSession *connection, Timing timing)
    : m_timing(timing), m_connection(Ref<transport::IUserSession>::share(connection))
{
}

SSOTokenObtainer::~SSOTokenObtainer()
{
    {
        std::unique_lock wait(m_waitMutex);
        if (m_running.load()) {
            m_cancelled.store(true);
            m_answer.notify_all();
            m_finished.wait(wait, [this] { return !m_running.load(); });
        }
    }
    detachListeners();
    std::lock_guard lock(m_listenerMutex);
    m_connection.reset();
}

std::string SSOTokenObtainer::error() const
{
    std::lock_guard lock(m_stateMutex);
    return m_error;
}

std::string SSOTokenObtainer::obtain(const char *remoteAppCode)
{
    {
        std::lock_guard lock(m_stateMutex);
        m_token.clear();
        m_error.clear();
        m_answered.store(false);
        if (m_cancelled.load() || m_running.load()) {
            m_error = m_cancelled.load() ? kCanceled : kAlreadyRunning;
            return {};
        }
        m_running.store(true);
    }
    detachListeners();
    Ref<transport::IUserSession> connection;
    {
        std::lock_guard lock(m_listenerMutex);
        connection = m_connection;
    }
    std::string failure;
    if (!connection || !connection->isTokenSupported())
        failure = kNotSupported;
    else
        failure = sendRequest(*connection, remoteAppCode);
    if (failure.empty())
        waitForAnswer();
    else
        record(nullptr, &failure);
    std::string token;
    {
        std::lock_guard lock(m_stateMutex);
        token = m_token;
    }
    detachListeners();
    finish();
    return token;
}

std::string SSOTokenObtainer::sendRequest(transport::IUserSession &connection, const char *remoteAppCode)
{
    try {
        UserRequest request;
        request.setRequestType(IFixDefs::USERREQUESTTYPE_OBTAINTOKEN);
        char *requestId = connection.createRequestID();
        const std::string id = requestId ? requestId : "";
        connection.releaseRequestID(requestId);
        request.setUserRequestID(id.c_str());
        request.setParam("aRemoteAppCode", remoteAppCode);
        OwnedFieldGroup message = request.build(&connection);
        if (!message)
            return kNoRequest;
        {
            std::lock_guard lock(m_listenerMutex);
            m_messageListener = makeRef<UserMessageListener>(this, id);
            m_statusListener = makeRef<UserSessionStatusListener>(this);
        }
        // Subscribed before sending, so that no answer comes before its listener.
        connection.subscribeMessageListener(m_messageListener.get());
        connection.subscribeStatusListener(m_statusListener.get());
        if (!connection.sendMessage(message.get()))
            return kSessionLost;
        return {};
    } catch (const transport::GenericException &failure) {
        return failure.getMessage();
    }
}

void SSOTokenObtainer::waitForAnswer()
{
    const auto deadline = std::chrono::steady_clock::now() + m_timing.limit;
    std::unique_lock wait(m_waitMutex);
    for (;;) {
        m_answer.wait_for(wait, m_timing.step, [this] { return m_answered.load() || m_cancelled.load(); });
        std::lock_guard state(m_stateMutex);
        if (m_cancelled.load()) {
            m_token.clear();
            m_error = kCanceled;
            return;
        }
        if (m_answered.load())
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            m_error = kTimeout;
            return;
        }
    }
}

void SSOTokenObtainer::record(const std::string *token, const std::string *error)
{
    {
        std::lock_guard state(m_stateMutex);
        if (m_answered.load())
            return; // the first answer holds
        m_token = token ? *token : std::string();
        m_error = error ? *error : std::string();
        m_answered.store(true);
    }
    std::lock_guard wait(m_waitMutex);
    m_answer.notify_all();
}

void SSOTokenObtainer::onToken(const char *text)
{
    const std::string token = text ? text : "";
    record(&token, nullptr);
}

void SSOTokenObtainer::onError(const char *text)
{
    const std::string error = text ? text : "";
    record(nullptr, &error);
}

void SSOTokenObtainer::onSessionLost()
{
    const std::string error = kSessionLost;
    record(nullptr, &error);
}

void SSOTokenObtainer::detachListeners()
{
    Ref<UserMessageListener> messages;
    Ref<UserSessionStatusListener> statuses;
    Ref<transport::IUserSession> connection;
    {
        std::lock_guard lock(m_listenerMutex);
        messages = std::move(m_messageListener);
        statuses = std::move(m_statusListener);
        connection = m_connection;
    }
    if (messages) {
        messages->detach();
        if (connection)
            connection->unsubscribeMessageListener(messages.get());
    }
    if (statuses) {
        statuses->detach();
        if (connection)
            connection->unsubscribeStatusListener(statuses.get());
    }
}

void SSOTokenObtainer::finish()
{
    std::lock_guard wait(m_waitMutex);
    m_running.store(false);
    m_finished.notify_all();
}

} // namespace ztg
