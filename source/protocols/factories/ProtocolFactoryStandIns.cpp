// The "RTMP" and "RTMP2" choices give the QEL provider's shell, and their reader
// factories read nothing (every operation answers null, or false).
#include "protocols/responses/NullResponseReaderFactory.h"
#include "protocols/factories/ProtocolFactories.h"

namespace ztg {

Ref<IProtocolProvider> makeRtmpProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeQelProtocolProvider(tradeConnection, session);
}

Ref<IProtocolProvider> makeRtmp2ProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session)
{
    return makeQelProtocolProvider(tradeConnection, session);
}

Ref<ResponseReaderFactory> makeRtmpResponseReaderFactory() { return makeRef<NullResponseReaderFactory>(); }
Ref<ResponseReaderFactory> makeRtmp2ResponseReaderFactory() { return makeRef<NullResponseReaderFactory>(); }

} // namespace ztg
