#pragma once
// Where each protocol's provider and factories are made. Each protocol defines its own
// makers next to its classes (the XML protocols' in rtmp/XmlProtocolProvider.cpp). Each
// maker returns one reference for the caller.
#include "common/Ref.h"
#include "protocols/factories/IProtocolProvider.h"
#include "protocols/factories/RequestFactoryBase.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "transport/IUserSession.h"

namespace ztg {

class RequestFactorySession;

Ref<IProtocolProvider> makeQelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);
Ref<IProtocolProvider> makeRtmpProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);
Ref<IProtocolProvider> makeRtmp2ProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);

/// The QEL request factory over the trading connection, its parameter maps filled.
Ref<RequestFactoryBase> makeQelRequestFactory(transport::IUserSession *tradeConnection, RequestFactorySession *session);

/// The QEL response-reader factory of the connection with that session id (null: "").
Ref<ResponseReaderFactory> makeQelResponseReaderFactory(const char *sessionId);
Ref<ResponseReaderFactory> makeRtmpResponseReaderFactory();
Ref<ResponseReaderFactory> makeRtmp2ResponseReaderFactory();

} // namespace ztg
