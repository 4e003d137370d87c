#include "session/StatusListener.h"

namespace ztg {

void CStatusListener::onSessionStatus(transport::IUserSession *, transport::ISessionStatus *)
{
    if (isStopped())
        return;
    // Reports turn into reconnections and losses once the status rules exist; until then
    // they are ignored.
}

void CStatusListener::resetMarks()
{
    for (std::atomic<int32_t> *mark : {&m_tradeReconnecting, &m_priceReconnecting, &m_chartReconnecting, &m_stopped,
                                       &m_priceLost, &m_chartLost, &m_tradeLost, &m_tradeLossHandled})
        mark->store(-1, std::memory_order_release);
}

} // namespace ztg
