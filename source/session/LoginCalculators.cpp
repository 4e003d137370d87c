/*
 * Ties the markups, the rollover provider and the gate on the trading tables together for the time
 * of a login.
 */
#include "session/LoginCalculators.h"

namespace ztg {

LoginCalculators::LoginCalculators(TableSession &session, ZTGMarkupRolloverProvider::RequestFactories factories,
                                   std::function<void()> loadTradingTables)
    : m_markups(makeRef<ZTGMarkupRolloverProvider>(session, std::move(factories))),
      m_rollover(makeRef<ZTGRolloverProvider>(m_markups, session)), m_gate(std::move(loadTradingTables))
{
    m_profileRefresh.addListener(m_markups.get());
    m_gate.addSource(*m_markups);
}

LoginCalculators::~LoginCalculators()
{
    // Undone from the user down: the rollover provider detaches before the markups it was built
    // on.
    m_gate.disarm();
    m_profileRefresh.removeListener(m_markups.get());
    m_rollover->detach();
    m_markups->detach();
}

void LoginCalculators::start(const std::function<void()> &requestOthers)
{
    // Armed before anything is requested, so that even an immediate answer finds the gate waiting.
    m_gate.arm();
    requestOthers();
    m_markups->requestRolloverProfile();
}

} // namespace ztg
