#pragma once
// The calculators a session keeps across its logins: the profile refresh controller, the
// rollover markups and the rollover provider, and the gate that holds the load of the
// trading tables back until their server data (the markups, and any source added with
// addTradingTablesSource) has settled.
//
// Ownership: owned by the session, which outlives it; destroying it detaches the
// providers, so that a rollover provider the host still holds answers 0.
// Threads: start and stop on the login and logout threads; the rest any thread.
#include "calculators/TradingTablesGate.h"
#include "calculators/profiles/ProfileRefreshController.h"
#include "calculators/rollover/ZTGMarkupRolloverProvider.h"
#include "calculators/rollover/ZTGRolloverProvider.h"
#include "common/Ref.h"

#include <functional>

namespace ztg {

class LoginCalculators
{
public:
    LoginCalculators(TableSession &session, ZTGMarkupRolloverProvider::RequestFactories factories,
                     std::function<void()> loadTradingTables);
    ~LoginCalculators();
    LoginCalculators(const LoginCalculators &) = delete;
    LoginCalculators &operator=(const LoginCalculators &) = delete;

    ProfileRefreshController &profileRefresh() { return m_profileRefresh; }
    ZTGRolloverProvider &rollover() { return *m_rollover; }
    /// Another status the trading tables wait for; before the first start.
    void addTradingTablesSource(ICalculatorStatusSource &source) { m_gate.addSource(source); }
    /// The login is complete: the gate is armed, the other sources' data is asked for
    /// (requestOthers), then the markups.
    void start(const std::function<void()> &requestOthers);
    /// The login ends: the trading tables no longer wait.
    void stop() { m_gate.disarm(); }

private:
    ProfileRefreshController m_profileRefresh;
    const Ref<ZTGMarkupRolloverProvider> m_markups;
    const Ref<ZTGRolloverProvider> m_rollover;
    TradingTablesGate m_gate;
};

} // namespace ztg
