#pragma once
// The provider of the QEL protocol, chosen when the trading connection names neither
// "RTMP2" nor "RTMP". It owns the QEL request factory and the QEL response-reader
// factory of the login, names the login-time requests (system properties 3, instruments
// 139) and reads their answers into the trade desk.
// Threads and ownership: see ProtocolProviderBase. processInitialResponses runs on the
// thread that finishes the trade desk's set-up, before pushed updates read the
// unchanged-field text.
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/factories/ProtocolProviderBase.h"
#include "protocols/qel/QelRequestFactory.h"
#include "transport/IUserSession.h"

namespace ztg {

class QelProtocolProvider final : public ProtocolProviderBase
{
public:
    /// The request factory over tradeConnection and session, and the reader factory of
    /// tradeConnection's session id.
    QelProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);

    /// With requests, the system-properties then the instruments request (each with its
    /// creation reference, null entries kept); kinds gets 3 and 139.
    void createInitialRequests(std::vector<IZTGRequest *> *requests, std::vector<int> *kinds) override;
    /// texts[i] answers kinds[i], read in order; a step whose part of the trade desk is
    /// missing stops the walk (without a table manager: after the system properties).
    void processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                 const std::vector<const char *> &texts) override;
    void setRequestContext(transport::IUserSession *chartConnection) override;

private:
    QelProtocolProvider(Ref<QelRequestFactory> requests, transport::IUserSession *tradeConnection);
    /// Returns whether the walk goes on.
    bool processSystemProperties(TradeDesk &tradeDesk, const char *text);
    /// The base currency, unit size, precision and markup flags of the login's properties.
    static void applyLoginSettings(TradeDesk &tradeDesk, ICommonTableManager &tables);

    QelRequestFactory *const m_qelRequests; // owned by the base's reference
};

} // namespace ztg
