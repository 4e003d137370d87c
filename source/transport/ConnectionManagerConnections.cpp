// The connection half of ConnectionManagerEx: creating and freeing connections and the
// objects callers get from them.
#include "transport/ConnectionManagerEx.h"

#include "transport/ConnectionRegistry.h"
#include "transport/GenericException.h"
#include "transport/SessionProtocol.h"

#include <cstdlib>

namespace ztg::transport {
namespace {

std::string textOf(const char *text) { return text ? text : ""; }

// The settings are copied here, once, so later changes do not reach this connection. The session
// is registered while the local reference still holds it, and detach then hands that reference to
// the caller without releasing it.
IUserSession *createConnection(ConnectionIdentity identity)
{
    auto core = std::make_shared<ConnectionCore>(std::move(identity), ConnectionManagerEx::settings());
    core->start();
    Ref<UserSession> session = makeRef<UserSession>(core);
    ConnectionRegistry::instance().add(session.get());
    return session.detach();
}

// Turns a failed parse into the exception callers expect. The text goes through textOf because
// joining a null pointer to a std::string is undefined.
ServerUrl parseUrl(const char *url)
{
    std::optional<ServerUrl> parsed = ServerUrl::parse(url);
    if (!parsed)
        throw GenericException("The server address '" + textOf(url) +
                               "' is not of the form tcp://host:port or tls://host:port.");
    return *parsed;
}

/// The trading connection when it is open and its server offers that companion.
UserSession *offering(IUserSession *trading, int companion)
{
    // Tests run from left to right, so a session that is not ours is never dereferenced. A missing
    // session id counts as not open. The companions value is a bit mask: with 5, companion 4 is
    // offered and 2 is not.
    UserSession *ours = asUserSession(trading);
    if (!ours || !ours->getSessionID() || !(ours->core().companions() & companion))
        return nullptr;
    return ours;
}

// Copies the address and user from the trading connection, so the url is neither parsed nor
// checked for plain tcp again. Setting companionOf is what makes sendLogin choose the join mode,
// and the join key supplies its proof.
IUserSession *createCompanion(IUserSession *trading, const char *token, const char *serverName, int companion)
{
    UserSession *ours = offering(trading, companion);
    if (!ours)
        return nullptr;
    const ConnectionIdentity &of = ours->core().identity();
    ConnectionIdentity identity;
    identity.url = of.url;
    identity.terminal = of.terminal;
    identity.serverName = serverName;
    identity.user = of.user;
    identity.application = of.application;
    identity.companionOf = ours->getSessionID();
    identity.joinKey = ours->core().joinKey();
    // Null and "" both mean no token; the companion then joins without one.
    const bool withToken = token && *token;
    identity.credential = withToken ? ConnectionIdentity::Credential::Token : ConnectionIdentity::Credential::None;
    identity.secret = textOf(token);
    return createConnection(std::move(identity));
}

} // namespace

namespace {

// Throws before any connection exists, so a bad address leaves nothing to free. The credential
// kind is left for the caller to set, as the secret may be a password or a token.
ConnectionIdentity makeIdentity(const char *url, const char *terminal, const char *serverName, const char *user,
                                const char *secret, const char *application)
{
    ConnectionIdentity identity;
    identity.url = parseUrl(url);
    // Refused only when all three hold: no tls, a host that is not loopback, and no permission in
    // the settings as they stand at this call.
    if (!identity.url.tls && !identity.url.hasLoopbackHost() && !ConnectionManagerEx::settings().plainTcpToRemoteHosts)
        throw GenericException("The server address '" + textOf(url) +
                               "' is plain tcp to a host that is not local: the login would travel in the "
                               "clear. Use tls://, or allow plain tcp to remote hosts.");
    identity.terminal = textOf(terminal);
    identity.serverName = textOf(serverName);
    identity.user = textOf(user);
    identity.application = textOf(application);
    identity.secret = textOf(secret);
    return identity;
}

} // namespace

IUserSession *ConnectionManagerEx::createUserSession(const char *url, const char *connection, const char *user,
                                                     const char *password, const char *application)
{
    // The connection name is passed on as the terminal.
    return createUserSession(url, connection, "", user, password, application, nullptr);
}

IUserSession *ConnectionManagerEx::createUserSession(const char *url, const char *terminal,
                                                     const char *serverName, const char *user,
                                                     const char *password, const char *application,
                                                     const char *)
{
    ConnectionIdentity identity = makeIdentity(url, terminal, serverName, user, password, application);
    // A null password has already become "", so both give None. sendLogin tests only for Token, so
    // such a connection, when not joining, still takes the plain or proof path.
    identity.credential = identity.secret.empty() ? ConnectionIdentity::Credential::None
                                                  : ConnectionIdentity::Credential::Password;
    return createConnection(std::move(identity));
}

IUserSession *ConnectionManagerEx::createUserSessionSso(const char *url, const char *terminal,
                                                        const char *serverName, const char *user,
                                                        const char *token, const char *application,
                                                        const char *)
{
    ConnectionIdentity identity = makeIdentity(url, terminal, serverName, user, token, application);
    // Set even for an empty token, unlike the password case above: the login then goes out in
    // token mode and the server decides.
    identity.credential = ConnectionIdentity::Credential::Token;
    return createConnection(std::move(identity));
}

IUserSession *ConnectionManagerEx::createPriceSession(IUserSession *trading, const char *token)
{
    return createCompanion(trading, token, protocol::kPriceServer, protocol::kCompanionPrice);
}

IUserSession *ConnectionManagerEx::createChartSession(IUserSession *trading, const char *token)
{
    return createCompanion(trading, token, protocol::kChartServer, protocol::kCompanionChart);
}

// Applies the same test as createPriceSession but makes nothing. The trading connection can close
// between the two calls, so the creator's result must still be checked for null.
bool ConnectionManagerEx::offersPriceSession(IUserSession *trading)
{
    return offering(trading, protocol::kCompanionPrice) != nullptr;
}

bool ConnectionManagerEx::offersChartSession(IUserSession *trading)
{
    return offering(trading, protocol::kCompanionChart) != nullptr;
}

void ConnectionManagerEx::freeUserSession(IUserSession *session)
{
    if (!session)
        return;
    // Closed first, while the registry still holds the session; removing it afterwards gives up
    // only the manager's hold, not the caller's reference.
    session->close();
    ConnectionRegistry::instance().remove(session);
}

// The temporary owner deletes the object as it goes out of scope and does nothing for null. The
// pointer must not be used or freed again afterwards.
void ConnectionManagerEx::freeObject(IFieldGroup *group) { std::unique_ptr<IFieldGroup> owned(group); }
void ConnectionManagerEx::freeObject(IFieldGroupList *list) { std::unique_ptr<IFieldGroupList> owned(list); }
// Uses free, so the text must come from malloc or a relative of it, not from new[].
void ConnectionManagerEx::freePointer(char *text) { std::free(text); }

} // namespace ztg::transport
