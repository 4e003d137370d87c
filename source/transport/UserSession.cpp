/*
 * Gives callers a reference-counted handle on a connection and passes most calls straight to the
 * shared ConnectionCore. The constructor registers this object with the core; the destructor
 * reports it gone before emptying the core's listener lists. A handle starts with one reference
 * for its creator, and release() deletes it at zero. Request ids and the message factory do not
 * come from the core.
 */
#include "transport/UserSession.h"

#include "transport/MessageFactory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ztg::transport {
namespace {
// Shared by all sessions of the process, so ids differ between sessions as well as within one.
std::atomic<uint64_t> g_nextRequestId{1};
} // namespace

UserSession::UserSession(std::shared_ptr<ConnectionCore> core) : m_core(std::move(core))
{
    m_core->setFacade(this);
}

UserSession::~UserSession()
{
    // The core is shared and may outlive this object, so it is told first that its plain pointer
    // has ended.
    m_core->facadeGone();
    m_core->messageListeners().clear();
    m_core->statusListeners().clear();
}

int UserSession::addRef() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }

int UserSession::release()
{
    // Acquire-release ordering makes what other holders did before their release visible to the
    // thread that deletes.
    const int remaining = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    // The local is returned because the member is gone after the delete.
    return remaining;
}

bool UserSession::tryAddRef()
{
    // A failed exchange reloads count, so the loop tests for zero again: if it read 1 and another
    // thread then dropped the last reference, the retry sees 0 and the answer is false. A plain
    // increment could hand out an object already being deleted.
    int count = m_count.load(std::memory_order_relaxed);
    while (count > 0)
        if (m_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

const char *UserSession::getSessionID() { return m_core->sessionId(); }
TradingSessionDesc *UserSession::getTradingSession() { return m_core->tradingSession(); }
void UserSession::selectTradingSession(TradingSessionDesc *desc) { m_core->selectTradingSession(desc); }
TradingSessionDesc *UserSession::getTradingSessionDesc() { return m_core->tradingSession(); }
bool UserSession::loadStationDescriptor() { return m_core->loadStationDescriptor(); }
std::string UserSession::describeFailure() { return m_core->describeFailure(); }
const char *UserSession::getLoginProperty(const char *name) { return m_core->loginProperty(name); }
TradingSessionDesc **UserSession::getTradingSessionDescs() { return m_core->tradingSessionDescs(); }
bool UserSession::open(const char *extra) { return m_core->open(extra); }

// The last argument, the interface's flags, is ignored.
bool UserSession::openWithSession(const char *sessionId, const char *subId, const char *userName, int)
{
    return m_core->openWithSession(sessionId, subId, userName);
}

void UserSession::subscribeMessageListener(IUserMessageListener *listener)
{
    m_core->messageListeners().subscribe(listener);
}
void UserSession::unsubscribeMessageListener(IUserMessageListener *listener)
{
    m_core->messageListeners().unsubscribe(listener);
}
void UserSession::subscribeStatusListener(IUserSessionStatusListener *listener)
{
    m_core->statusListeners().subscribe(listener);
}
void UserSession::unsubscribeStatusListener(IUserSessionStatusListener *listener)
{
    m_core->statusListeners().unsubscribe(listener);
}

bool UserSession::sendMessage(IFieldGroup *message) { return m_core->sendMessage(message); }
bool UserSession::isSendQueueFull() { return m_core->sendQueueFull(); }

// The caller owns the returned text and gives it back through releaseRequestID; it is null when
// malloc fails. Id 42 takes three bytes, as the copy includes the terminating zero.
char *UserSession::createRequestID()
{
    const std::string id = std::to_string(g_nextRequestId.fetch_add(1, std::memory_order_relaxed));
    // Plain C memory: the id crosses to callers that free it with freePointer.
    char *text = static_cast<char *>(std::malloc(id.size() + 1));
    if (text)
        std::memcpy(text, id.c_str(), id.size() + 1);
    return text;
}

void UserSession::releaseRequestID(char *requestId) { std::free(requestId); }
void UserSession::close() { m_core->close(); }
// Passing false does nothing.
void UserSession::prepareClose(bool closing)
{
    if (closing)
        m_core->prepareClose();
}
int UserSession::getUserKind() { return m_core->userKind(); }
int UserSession::getUserID() { return m_core->userId(); }
void UserSession::excludeChannels(int channelMask) { m_core->excludeChannels(channelMask); }
IMessageFactory *UserSession::getMessageFactory() { return &MessageFactory::instance(); }
const char *UserSession::getSessionProperty(const char *name) { return m_core->sessionProperty(name); }
const char *UserSession::getProperty(const char *name) { return m_core->connectionProperty(name); }
const char *UserSession::getExtraLoginData(const char *commandCode, std::size_t *length)
{
    return m_core->extraLoginData(commandCode, length);
}
void UserSession::relogin() { m_core->relogin(); }
bool UserSession::isTokenSupported() { return m_core->tokenSupported(); }

// A null session gives null, and no reference is added for the caller.
UserSession *asUserSession(IUserSession *session) { return dynamic_cast<UserSession *>(session); }

} // namespace ztg::transport
