#pragma once
// The message listener of the login-time requests, subscribed to the trading connection
// beside the session's message listener while the initial requests run. The
// communicator registers every request it sends meanwhile in this listener's registry,
// so their answers come here (and the message listener drops them); pushes come here
// too. No time-outs and no logging of its own.
//
// Ownership: reference counted; holds one reference on its target, which it releases
// at destruction with the requests still registered.
// Threads: the transport delivers the trading connection's messages one at a time; the
// registry guards itself for the sending threads.
#include "IZTGResponseListener.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "session/PendingRequestRegistry.h"
#include "transport/IUserMessageListener.h"

namespace ztg {

class InitMessageListener final : public TThreadSafeAddRefImpl<transport::IUserMessageListener>
{
public:
    explicit InitMessageListener(IZTGResponseListener *target) : m_target(Ref<IZTGResponseListener>::share(target)) {}

    void onMessage(transport::IUserSession *session, transport::IFieldGroup *message) override;
    PendingRequestRegistry &registry() { return m_registry; }

private:
    ~InitMessageListener() override = default;
    void handleAnswer(const char *requestId, transport::IFieldGroup *message);
    void handlePush(transport::IFieldGroup *message);

    const Ref<IZTGResponseListener> m_target;
    PendingRequestRegistry m_registry;
};

} // namespace ztg
