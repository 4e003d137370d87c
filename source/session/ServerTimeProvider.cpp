#include "session/ServerTimeProvider.h"

#include <algorithm>
#include <chrono>

namespace ztg {
namespace {

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ServerTimeProvider::ServerTimeProvider(ResponseReaderFactory *factory)
    : m_factory(Ref<ResponseReaderFactory>::share(factory))
{
}

bool ServerTimeProvider::onResponse(IZTGResponse *response, transport::IUserSession *)
{
    double serverTime = 0.0;
    if (!m_factory || !m_factory->getServerTime(response, &serverTime))
        return false;
    m_readAtNs.store(steadyNanoseconds(), std::memory_order_relaxed);
    m_serverTime.store(serverTime, std::memory_order_release);
    return true;
}

double ServerTimeProvider::currentServerTime() const
{
    const double serverTime = m_serverTime.load(std::memory_order_acquire);
    if (serverTime == 0.0)
        return 0.0;
    const int64_t elapsedNs = std::max<int64_t>(steadyNanoseconds() - m_readAtNs.load(std::memory_order_relaxed), 0);
    // Whole seconds, as the server's own clock counts: a request sent just after a push is
    // stamped with that push's time, as it would be without the local advance.
    constexpr int64_t kNanosecondsPerSecond = 1000000000;
    constexpr double kSecondsPerDay = 86400.0;
    return serverTime + static_cast<double>(elapsedNs / kNanosecondsPerSecond) / kSecondsPerDay;
}

} // namespace ztg
