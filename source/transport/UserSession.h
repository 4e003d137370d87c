#pragma once
// The IUserSession a caller holds: reference counted, forwarding to its ConnectionCore.
// The core keeps a plain pointer to it for the listeners' calls and takes a reference
// only through tryAddRef, which refuses once the count has reached zero, so a connection
// being destroyed is never handed to a listener. The last release closes the connection.
#include "transport/ConnectionCore.h"
#include "transport/IUserSession.h"

#include <atomic>
#include <memory>

namespace ztg::transport {

class UserSession final : public IUserSession
{
public:
    explicit UserSession(std::shared_ptr<ConnectionCore> core);
    ~UserSession() override;

    int addRef() override;
    int release() override;
    /// A new reference unless the count has already reached zero.
    bool tryAddRef();

    ConnectionCore &core() { return *m_core; }

    const char *getSessionID() override;
    TradingSessionDesc *getTradingSession() override;
    void selectTradingSession(TradingSessionDesc *desc) override;
    TradingSessionDesc *getTradingSessionDesc() override;
    bool loadStationDescriptor() override;
    std::string describeFailure() override;
    const char *getLoginProperty(const char *name) override;
    TradingSessionDesc **getTradingSessionDescs() override;
    bool open(const char *extra) override;
    bool openWithSession(const char *sessionId, const char *subId, const char *userName, int flags) override;
    void subscribeMessageListener(IUserMessageListener *listener) override;
    void unsubscribeMessageListener(IUserMessageListener *listener) override;
    void subscribeStatusListener(IUserSessionStatusListener *listener) override;
    void unsubscribeStatusListener(IUserSessionStatusListener *listener) override;
    bool sendMessage(IFieldGroup *message) override;
    bool isSendQueueFull() override;
    char *createRequestID() override;
    void releaseRequestID(char *requestId) override;
    void close() override;
    void prepareClose(bool closing) override;
    int getUserKind() override;
    int getUserID() override;
    void excludeChannels(int channelMask) override;
    IMessageFactory *getMessageFactory() override;
    const char *getSessionProperty(const char *name) override;
    const char *getProperty(const char *name) override;
    const char *getExtraLoginData(const char *commandCode, std::size_t *length) override;
    void relogin() override;
    bool isTokenSupported() override;

private:
    std::atomic<int> m_count{1};
    std::shared_ptr<ConnectionCore> m_core;
};

/// Our connection behind an IUserSession, or null for another kind.
UserSession *asUserSession(IUserSession *session);

} // namespace ztg::transport
