#pragma once
// What the providers of the two XML protocols ("RTMP", "RTMP2") share: the request
// factory (RTMPRequestFactory), the login-time requests (the session start message, whose
// answer is the pushed system-properties document, kind 3, and the subscription list of
// the instruments, kind 139) and no use of the chart connection. Each protocol reads the
// login-time documents its own way; a document that does not parse is logged.
// Threads and ownership: see ProtocolProviderBase.
#include "protocols/desk/RequestFactorySession.h"
#include "protocols/factories/ProtocolProviderBase.h"
#include "protocols/rtmp/RTMPRequestFactory.h"
#include "transport/IUserSession.h"

namespace ztg {

class XmlProtocolProvider : public ProtocolProviderBase
{
public:
    /// kinds gets 3 and 139; requests (when given) the session start message, then the
    /// command 139 (null when it cannot be built).
    void createInitialRequests(std::vector<IZTGRequest *> *requests, std::vector<int> *kinds) override;
    void setRequestContext(transport::IUserSession *) override {}

protected:
    XmlProtocolProvider(Ref<RTMPRequestFactory> requests, Ref<ResponseReaderFactory> readers);
    ~XmlProtocolProvider() override = default;

private:
    RTMPRequestFactory *const m_xmlRequests; // owned by the base's reference
};

/// "RTMP": properties of the "SysConfigMsg" document (bare ampersands allowed), with the
/// permission defaults and the symbol-subscription flag; instruments of "Pair" elements.
class RTMPProtocolProvider final : public XmlProtocolProvider
{
public:
    RTMPProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);
    /// In the order of kinds: 3 the properties (stops without the trade desk's
    /// properties), 139 the instruments (stops without a table manager); others skipped.
    void processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                 const std::vector<const char *> &texts) override;

private:
    bool processSystemProperties(TradeDesk &tradeDesk, const char *text);
};

/// "RTMP2": nothing at all without a table manager; else in the order of kinds 139 the
/// instruments, 3 the properties ("SystemRules", with the permission defaults, the base
/// currency and unit size; stops without the trade desk's properties), 5 the accounts
/// and 9 the offers into their tables, which become Refreshed (Failed for a document
/// that did not parse).
class RTMP2ProtocolProvider final : public XmlProtocolProvider
{
public:
    RTMP2ProtocolProvider(transport::IUserSession *tradeConnection, RequestFactorySession *session);
    void processInitialResponses(TradeDesk *tradeDesk, const std::vector<int> &kinds,
                                 const std::vector<const char *> &texts) override;

private:
    bool processSystemProperties(TradeDesk &tradeDesk, ICommonTableManager &tables, const char *text);
};

} // namespace ztg
