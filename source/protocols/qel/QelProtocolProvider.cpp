#include "protocols/qel/QelProtocolProvider.h"

#include "protocols/factories/ProtocolFactories.h"

namespace ztg {

QelProtocolProvider::QelProtocolProvider(transport::IUserSession *tradeConnection, CZTGSession *session)
    : ProtocolProviderBase(makeQelRequestFactory(tradeConnection, session),
                           makeQelResponseReaderFactory(tradeConnection ? tradeConnection->getSessionID() : nullptr))
{
}

Ref<IProtocolProvider> makeQelProtocolProvider(transport::IUserSession *tradeConnection, CZTGSession *session)
{
    return makeRef<QelProtocolProvider>(tradeConnection, session);
}

} // namespace ztg
