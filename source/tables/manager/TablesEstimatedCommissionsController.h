#pragma once
// The session-wide table manager's listener on the session's commissions provider: each
// time the commission rules become Ready, the manager's trades recompute their close
// commission (with a change event per trade) and its summary rows their commission sums,
// and so do those of every per-account manager it keeps. This is the one recalculation
// that follows a load of the rules.
//
// Ownership: reference counted, born with one reference (the manager's); subscribed, the
// provider holds one more. The manager attaches it when it joins its session and detaches
// it when it leaves it, before it goes.
// Threads: attach and detach on the session's login and logout jobs; onStatusChanged on
// the thread that reports the load (the receive thread, the table writer thread or a job).
// m_mutex guards m_manager and m_provider and is never held while the provider or the
// tables are called.
#include "IZTGCommissionsProvider.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "platform/Mutex.h"

namespace ztg {

class TablesManager;
class TradesTable;
class SummaryTable;

class TablesEstimatedCommissionsController final : public TThreadSafeAddRefImpl<IZTGCommissionProviderListener>
{
public:
    /// Follows that provider (null: none) for that manager; the provider followed before
    /// is left. Attaching the provider already followed changes nothing.
    void attach(TablesManager &manager, IZTGCommissionsProvider *provider);
    /// Leaves the provider and forgets the manager: nothing is recalculated any more.
    void detach();

    /// Ready: the manager's commission columns are recalculated.
    void onStatusChanged(ZTGCommissionStatus status) override;
    void onReserved() override {}

    /// The close commission of every trade (with events), then the summary's sums.
    static void recalculate(TradesTable &trades, SummaryTable &summary);

private:
    platform::Mutex m_mutex;
    TablesManager *m_manager = nullptr;     // guarded by m_mutex; null when detached
    Ref<IZTGCommissionsProvider> m_provider; // guarded by m_mutex; null when detached
};

} // namespace ztg
