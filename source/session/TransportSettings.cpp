/*
 * Keeps three host texts beside the connection manager and opens trading connections through it.
 * initConnectionManager makes the texts exist, the setters store a text and forward it, the copy
 * functions read it back, and finalizeConnectionManager removes them. They share one Settings
 * object and its mutex, and the presence of its texts is the single mark of being initialised. The
 * login functions pass on the stored application id and subscribe the status listener before
 * returning.
 */
#include "session/TransportSettings.h"

#include "common/EventLock.h"
#include "platform/Mutex.h"
#include "transport/ConnectionManagerEx.h"

#include <cstring>
#include <optional>
#include <string>

namespace ztg {
namespace {

using transport::ConnectionManagerEx;

constexpr const char *kAgent = "Korvane";

struct Texts
{
    std::string applicationId;
    std::string clientAddress;
    std::string agent;
};

struct Settings
{
    platform::Mutex mutex;
    std::optional<Texts> texts; // guarded by mutex; present while initialised
};

// Created on the first call, so use during the start of other statics finds it ready; the language
// runs this initialisation once even with several threads.
Settings &settings()
{
    static Settings instance;
    return instance;
}

std::string textOf(const char *text) { return text ? text : ""; }

void copyOut(const std::string &text, char *buffer, std::size_t *size)
{
    if (!size)
        return;
    // The room includes the terminating zero: "Korvane" needs 8, so a *size of 8 copies and one of
    // 7 only becomes 8. An empty text still needs 1.
    const std::size_t needed = text.size() + 1;
    if (buffer && *size >= needed)
        std::memcpy(buffer, text.c_str(), needed);
    else
        *size = needed;
}

template <class Field>
void copyText(Field field, char *buffer, std::size_t *size)
{
    Settings &s = settings();
    platform::MutexGuard guard(s.mutex);
    copyOut(s.texts ? (*s.texts).*field : std::string(), buffer, size);
}

template <class Field, class Forward>
void storeText(Field field, const char *text, Forward forward)
{
    Settings &s = settings();
    platform::MutexGuard guard(s.mutex);
    if (!s.texts)
        return;
    (*s.texts).*field = textOf(text);
    // Forwarding under the mutex keeps the manager's text in step with the stored one when two
    // threads set it at once.
    forward(((*s.texts).*field).c_str());
}

} // namespace

void initConnectionManager()
{
    // On a first call the manager is set up before the texts exist, so a text setter called
    // meanwhile does nothing instead of reaching a half-configured manager.
    ConnectionManagerEx::init(true);
    ConnectionManagerEx::setNoReconnectAttempts(10);
    ConnectionManagerEx::setNoReloginAttempts(15);
    ConnectionManagerEx::setAsync(true);
    ConnectionManagerEx::setTcpTimeout(180000);
    ConnectionManagerEx::setAgent(kAgent);
    {
        Settings &s = settings();
        platform::MutexGuard guard(s.mutex);
        s.texts = Texts{{}, {}, kAgent};
    }
    publishThreadEventLockAsShared();
}

void finalizeConnectionManager()
{
    {
        // Marking the texts gone first makes a concurrent second call return at once;
        // the manager finalises outside the settings mutex, so it never waits holding it.
        Settings &s = settings();
        platform::MutexGuard guard(s.mutex);
        if (!s.texts)
            return;
        s.texts.reset();
    }
    ConnectionManagerEx::fullFinalize();
    // Dropped last, so the shared lock stays published while the manager finalises.
    releaseSharedEventLock();
}

bool connectionManagerInitialised()
{
    Settings &s = settings();
    platform::MutexGuard guard(s.mutex);
    return s.texts.has_value();
}

void setApplicationInfo(const char *applicationId)
{
    storeText(&Texts::applicationId, applicationId, ConnectionManagerEx::setAppInfo);
}

void setAgentName(const char *agent) { storeText(&Texts::agent, agent, ConnectionManagerEx::setAgent); }

void setClientAddressSetting(const char *address)
{
    storeText(&Texts::clientAddress, address, ConnectionManagerEx::setClientAddress);
}

void copyApplicationId(char *buffer, std::size_t *size) { copyText(&Texts::applicationId, buffer, size); }
void copyAgent(char *buffer, std::size_t *size) { copyText(&Texts::agent, buffer, size); }
void copyClientAddress(char *buffer, std::size_t *size) { copyText(&Texts::clientAddress, buffer, size); }

namespace {

// The host's application id, which the login sends ("" once finalised).
std::string applicationId()
{
    Settings &s = settings();
    platform::MutexGuard guard(s.mutex);
    // Returns a copy, since a reference would be read after the mutex is released.
    return s.texts ? s.texts->applicationId : std::string();
}

transport::IUserSession *subscribed(transport::IUserSession *session,
                                    transport::IUserSessionStatusListener *statusListener)
{
    // A null session is passed through without a subscription.
    if (session)
        session->subscribeStatusListener(statusListener);
    return session;
}

} // namespace

transport::IUserSession *createUserSession(const char *user, const char *password, const char *url,
                                           const char *connection,
                                           transport::IUserSessionStatusListener *statusListener)
{
    // The manager takes url and connection before user and password; all are const char pointers,
    // so a swapped pair would still compile. The temporary id string lives until the call returns.
    return subscribed(ConnectionManagerEx::createUserSession(url, connection, user, password, applicationId().c_str()),
                      statusListener);
}

transport::IUserSession *createUserSessionSso(const char *user, const char *token, const char *url,
                                              const char *connection,
                                              transport::IUserSessionStatusListener *statusListener)
{
    return subscribed(
        ConnectionManagerEx::createUserSessionSso(url, connection, nullptr, user, token, applicationId().c_str(), nullptr),
        statusListener);
}

} // namespace ztg
