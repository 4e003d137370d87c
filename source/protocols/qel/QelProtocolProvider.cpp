#include "protocols/qel/QelProtocolProvider.h"

#include "protocols/factories/ProtocolFactories.h"

namespace ztg {

QelProtocolProvider::QelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
    : ProtocolProviderBase(makeQelRequestFactory(tradeConnection, session),
                           makeQelResponseReaderFactory(tradeConnection ? tradeConnection->getSessionID() : nullptr))
{
}

Ref<IProtocolProvider> makeQelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeRef<QelProtocolProvider>(tradeConnection, session);
}

} // namespace ztg
