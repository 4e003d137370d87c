/*
 * Turns a provider name into a protocol kind by a table lookup and hands over to that protocol's
 * maker. One entry point reads the name from the trading connection, the other gets it from its
 * caller; both go through chooseProtocol, so they cannot disagree on a name. Nothing is kept
 * between calls.
 */
#include "protocols/factories/ProtocolChoice.h"

#include "protocols/factories/ProtocolFactories.h"

#include <string_view>

namespace ztg {
namespace {

struct ProtocolName
{
    std::string_view name;
    ProtocolKind kind;
};

/// The names that choose a protocol other than QEL.
constexpr ProtocolName kProtocolNames[] = {
    {"RTMP2", ProtocolKind::Rtmp2},
    {"RTMP", ProtocolKind::Rtmp},
};

// Shifts ASCII letters only, whatever the locale: 'm' (109) gives 109 - 97 + 65 = 77, 'M'.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view name)
{
    // Keeps "RTMP" from matching the start of "RTMP2", and keeps name[i] in range below.
    if (text.size() != name.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (upper(text[i]) != upper(name[i]))
            return false;
    return true;
}

} // namespace

ProtocolKind chooseProtocol(const char *transportProvider)
{
    if (!transportProvider)
        return ProtocolKind::Qel;
    for (const ProtocolName &entry : kProtocolNames)
        if (equalsIgnoringCase(transportProvider, entry.name))
            return entry.kind;
    return ProtocolKind::Qel;
}

Ref<IProtocolProvider> createProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    // Without a connection the name stays null, which chooseProtocol answers with Qel.
    const char *name = tradeConnection ? tradeConnection->getSessionProperty("TransportProvider") : nullptr;
    switch (chooseProtocol(name)) {
    case ProtocolKind::Rtmp2:
        return makeRtmp2ProtocolProvider(tradeConnection, session);
    case ProtocolKind::Rtmp:
        return makeRtmpProtocolProvider(tradeConnection, session);
    case ProtocolKind::Qel:
        break;
    }
    return makeQelProtocolProvider(tradeConnection, session);
}

Ref<ResponseReaderFactory> createResponseReaderFactoryByProvider(const char *providerName, const char *sessionId)
{
    switch (chooseProtocol(providerName)) {
    case ProtocolKind::Rtmp2:
        return makeRtmp2ResponseReaderFactory();
    case ProtocolKind::Rtmp:
        return makeRtmpResponseReaderFactory();
    case ProtocolKind::Qel:
        break;
    }
    // Only this maker takes the session id; the other two branches ignore it.
    return makeQelResponseReaderFactory(sessionId);
}

} // namespace ztg
