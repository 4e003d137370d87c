#pragma once
// The choice of a login's protocol from the trading connection's "TransportProvider"
// property, compared without regard to letter case: exactly "RTMP2" chooses RTMP2,
// exactly "RTMP" chooses RTMP, any other value and none choose QEL. The same rule picks
// the response-reader factory of a price-feed connection that names its own protocol.
// Pure choices plus construction: any thread.
#include "common/Ref.h"
#include "protocols/factories/IProtocolProvider.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "transport/IUserSession.h"

namespace ztg {

class RequestFactorySession;

enum class ProtocolKind
{
    Qel,
    Rtmp,
    Rtmp2
};

/// The protocol a "TransportProvider" value names (null names QEL).
ProtocolKind chooseProtocol(const char *transportProvider);

/// The provider of the protocol tradeConnection names, over tradeConnection and session,
/// with one reference for the caller.
Ref<IProtocolProvider> createProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);

/// The response-reader factory of the protocol providerName names (the QEL one keeps
/// sessionId), with one reference; its table manager and chained factory start null.
Ref<ResponseReaderFactory> createResponseReaderFactoryByProvider(const char *providerName, const char *sessionId);

} // namespace ztg
