/*
 * Carries one login from creating the connection to handing it over to the communicator. The steps
 * run in login, which throws on failure; run turns the exception into a report, takes apart a
 * connection that was not handed over, wipes the secrets and signals the end. The communicator may
 * be gone at any step, so it is fetched again and checked each time, and login then returns
 * without reporting a failure.
 */
#include "session/LoginJob.h"

#include "common/MessageCatalogue.h"
#include "session/ServerCommunicator.h"
#include "transport/GenericException.h"
#include "transport/LoginProof.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ztg {
namespace {

using transport::GenericException;
using transport::IUserSession;
using transport::TradingSessionDesc;

/// The newest server API the library works with.
constexpr const char *kLibraryApiVersion = "api_ver.1.6.5";
constexpr const char *kOpenRefused = "The connection was closed before the login completed.";

using Version = std::array<long, 3>;

/// Reads "major.minor.patch" as "%d.%d.%d" would: each part an optionally signed
/// number, parts that cannot be read count as 0; numbers out of range are clamped.
Version readVersion(const char *text)
{
    Version version{0, 0, 0};
    const char *position = text;
    for (std::size_t part = 0; part < version.size(); ++part) {
        if (part > 0) {
            // Reading stops at the first part that is missing: "1.6" gives {1, 6, 0}.
            if (*position != '.')
                break;
            ++position;
        }
        char *end = nullptr;
        errno = 0;
        const long value = std::strtol(position, &end, 10);
        if (end == position)
            break;
        // Where long has 64 bits, 3000000000 becomes 2147483647.
        version[part] = value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value;
        position = end;
    }
    return version;
}

TradingSessionDesc *findBySubId(TradingSessionDesc *const *list, const std::string &subId)
{
    // The list ends with a null entry; a null list counts as empty.
    for (; list && *list; ++list)
        if (subId == (*list)->getSubID())
            return *list;
    return nullptr;
}

/// The host's text for a server that could not be reached or would not describe itself:
/// the catalogue's message, then why the link failed when the connection knows.
std::string cannotConnectText(const std::string &url, const std::string &reason)
{
    std::string text = formatCannotConnectToServer(url.c_str());
    if (!reason.empty()) {
        // With the reason "timed out" the text ends in " Reason: timed out."; a full stop already
        // there is not doubled.
        text += " Reason: ";
        text += reason;
        if (reason.back() != '.')
            text += '.';
    }
    return text;
}

} // namespace

bool checkServerVersion(const char *serverVersion)
{
    // The text after the first dot, "1.6.5", gives {1, 6, 5}. Parts compare as numbers from the
    // left, so 1.6.5 and 1.5.9 pass and 1.10.0 does not. A null version reads as 0.0.0 and passes.
    static const Version library = readVersion(std::strchr(kLibraryApiVersion, '.') + 1);
    return readVersion(serverVersion ? serverVersion : "") <= library;
}

void appendPinToSessionID(const char *pin, std::string &options)
{
    // "A=1" with PIN 42 becomes "A=1;PIN=42"; empty options become "PIN=42" without a separator.
    if (!options.empty())
        options += ";";
    options += "PIN=";
    options += pin ? pin : "";
}

// The listeners are shared and the job-end callback is copied now, because run still needs them
// when the communicator is no longer there.
LoginJob::LoginJob(Ref<LoginData> loginData, ServerCommunicator *communicator)
    : m_loginData(std::move(loginData)), m_communicator(communicator),
      m_connections(communicator->getUserSessionFactory()),
      m_statusListener(Ref<transport::IUserSessionStatusListener>::share(&communicator->getStatusListener())),
      m_messageListener(Ref<transport::IUserMessageListener>::share(&communicator->getMessageListener())),
      m_releaseOnJobEnd(communicator->callbacks().mReleaseOnJobEnd)
{
}

// Joined first, while the members that run uses still exist.
LoginJob::~LoginJob() { join(); }

int LoginJob::run()
{
    std::shared_ptr<LoginJob> self; // the job outlives its run
    if (ServerCommunicator *c = communicator())
        self = c->getLoginJob();
    // Declared outside the try block, so that a connection left over from a failed login can still
    // be closed below.
    Ref<IUserSession> connection;
    try {
        login(connection);
    } catch (const GenericException &error) {
        if (ServerCommunicator *c = communicator())
            c->onLoginFailed(error);
    } catch (const std::exception &error) {
        if (ServerCommunicator *c = communicator())
            c->onLoginFailed(GenericException(error.what()));
    }
    // Does nothing after a successful login, which has emptied the reference.
    takeApart(connection);
    m_loginData->wipeSecrets();
    if (ServerCommunicator *c = communicator())
        c->onEndLoginJob();
    else if (m_releaseOnJobEnd)
        m_releaseOnJobEnd();
    // Set last: whoever waits for it finds the connection closed and the secrets wiped.
    m_endEvent.set();
    return 0;
}

void LoginJob::login(Ref<IUserSession> &connection)
{
    const LoginData &data = *m_loginData;
    if (!communicator())
        return;
    // An empty token selects the password login.
    IUserSession *created =
        data.token().empty()
            ? m_connections.createUserSession(data.userName().c_str(), data.password().c_str(), data.url().c_str(),
                                              data.connection().c_str(), m_statusListener.get())
            : m_connections.createUserSessionSso(data.userName().c_str(), data.token().c_str(), data.url().c_str(),
                                                 data.connection().c_str(), m_statusListener.get());
    connection = Ref<IUserSession>::adopt(created);
    if (!connection || !connection->loadStationDescriptor())
        throw GenericException(cannotConnectText(data.url(), connection ? connection->describeFailure() : ""));

    // A server that names no version is let through unchecked.
    const char *version = connection->getLoginProperty("version");
    if (version && *version && !checkServerVersion(version))
        throw GenericException(formatMinimumVersion(version));

    TradingSessionDesc **descriptors = connection->getTradingSessionDescs();
    ServerCommunicator *c = communicator();
    if (!c)
        return;
    c->onTradeSessionDescReceived(descriptors); // the host may choose in here
    if (!communicator())
        return;

    // Read only after the callback, and without waiting: a choice stored later is not seen. With
    // none made, the empty id is looked up like any other.
    std::string sessionId;
    transport::WipedText pin;
    data.getTradingSession(sessionId, pin.text);
    TradingSessionDesc *chosen = findBySubId(descriptors, sessionId);
    if (!chosen)
        throw GenericException(formatWrongSystemId());
    connection->selectTradingSession(chosen);

    // Held in the same wiped type as the PIN, since the PIN may be appended to it.
    transport::WipedText options;
    options.text = data.extraOptions();
    if (chosen->pinRequired())
        appendPinToSessionID(pin.text.c_str(), options.text);
    if (!connection->open(options.text.c_str()))
        throw GenericException(kOpenRefused);
    // If the communicator is gone or declines the open connection, the reference stays set and run
    // closes it.
    c = communicator();
    if (c && c->onSessionOpened(connection.get()))
        connection.reset(); // the communicator holds it now
}

void LoginJob::takeApart(Ref<IUserSession> &connection)
{
    if (!connection)
        return;
    // Messages are cut off before the close, while the status listener stays subscribed until
    // close has returned.
    connection->unsubscribeMessageListener(m_messageListener.get());
    connection->prepareClose(true);
    connection->close();
    connection->unsubscribeStatusListener(m_statusListener.get());
    // Our reference is dropped only afterwards, so the pointer stays valid during the call.
    m_connections.freeUserSession(connection.get());
    connection.reset();
}

} // namespace ztg
