#pragma once
// The session's server clock: the last server time that a pushed update carried, read by
// the protocol's response-reader factory, and (for request time-outs) that time advanced
// by the local time elapsed since it was read, so that a quiet link still times out.
// Owned by the session (not reference counted); holds one reference on the factory.
// Threads: onResponse runs on the transport's callback thread under the message
// listener's dispatch lock; getServerTime may be called from any thread at any time and
// sees the previous or the latest time.
#include "common/Ref.h"
#include "protocols/responses/ResponseReaderFactory.h"
#include "session/ServerTimeListener.h"

#include <atomic>
#include <cstdint>

namespace ztg {

class ServerTimeProvider final : public ServerTimeListener
{
public:
    /// Takes a reference on factory (which may be null: no time is ever read then).
    explicit ServerTimeProvider(ResponseReaderFactory *factory);

    /// Asks the factory for the response's server time and keeps it when there is one;
    /// returns the factory's answer. The session argument is not used.
    bool onResponse(IZTGResponse *response, transport::IUserSession *session) override;

    /// OLE date of the last server time read; 0 until one is read.
    double getServerTime() const { return m_serverTime.load(std::memory_order_relaxed); }
    /// The last server time plus the whole seconds of local (steady) time elapsed since it
    /// was read; 0 until one is read. Request time-outs are stamped and checked with it.
    double currentServerTime() const;

    /// The factory, without a reference: valid while the provider lives.
    ResponseReaderFactory *getResponseReaderFactory() const { return m_factory.get(); }

private:
    const Ref<ResponseReaderFactory> m_factory;
    std::atomic<double> m_serverTime{0.0};
    /// Steady-clock nanoseconds of the last read; stored before m_serverTime (release), so
    /// a reader that sees a time sees its read time or a later one.
    std::atomic<int64_t> m_readAtNs{0};
};

} // namespace ztg
