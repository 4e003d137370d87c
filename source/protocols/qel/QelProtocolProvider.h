#pragma once
// The provider of the QEL protocol, chosen when the trading connection names neither
// "RTMP2" nor "RTMP". It owns the QEL request factory and the QEL response-reader
// factory of the login. Its login-time requests and answers and its use of the chart
// connection add, read and keep nothing.
// Threads and ownership: see ProtocolProviderBase.
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/factories/ProtocolProviderBase.h"
#include "transport/IUserSession.h"

namespace ztg {

class QelProtocolProvider final : public ProtocolProviderBase
{
public:
    /// The request factory over tradeConnection and session, and the reader factory of
    /// tradeConnection's session id.
    QelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);

    void createInitialRequests(std::vector<IZTGRequest *> *requests, std::vector<int> *kinds) override {}
    void processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                 const std::vector<const char *> &texts) override
    {
    }
    void setRequestContext(transport::IUserSession *chartConnection) override {}
};

} // namespace ztg
