#include "session/ServerTimeProvider.h"

namespace ztg {

ServerTimeProvider::ServerTimeProvider(ResponseReaderFactory *factory)
    : m_factory(Ref<ResponseReaderFactory>::share(factory))
{
}

bool ServerTimeProvider::onResponse(IZTGResponse *response, transport::IUserSession *)
{
    double serverTime = 0.0;
    if (!m_factory || !m_factory->getServerTime(response, &serverTime))
        return false;
    m_serverTime.store(serverTime, std::memory_order_relaxed);
    return true;
}

} // namespace ztg
