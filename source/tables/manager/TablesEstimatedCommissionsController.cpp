/*
 * Ties loads of the commission rules to a recalculation of the manager's trades and summary.
 * Attaching and detaching change the stored pointers under the lock and call the providers
 * afterwards; a status report takes a counted reference to the manager under the same lock, then
 * works through that manager once the lock is released.
 */
#include "tables/manager/TablesEstimatedCommissionsController.h"

#include "tables/manager/TablesManager.h"
#include "tables/processors/TradesTableEventsProcessor.h"

#include <utility>

namespace ztg {

void TablesEstimatedCommissionsController::attach(TablesManager &manager, IZTGCommissionsProvider *provider)
{
    Ref<IZTGCommissionsProvider> left;
    {
        platform::MutexGuard guard(m_mutex);
        m_manager = &manager;
        // The manager is stored even on this early return, which avoids a second subscription to
        // the same provider.
        if (m_provider.get() == provider)
            return;
        left = std::exchange(m_provider, Ref<IZTGCommissionsProvider>::share(provider));
    }
    if (left)
        left->unsubscribe(this);
    if (provider)
        provider->subscribe(this);
}

void TablesEstimatedCommissionsController::detach()
{
    Ref<IZTGCommissionsProvider> left;
    {
        platform::MutexGuard guard(m_mutex);
        m_manager = nullptr;
        left = std::move(m_provider);
    }
    if (left)
        left->unsubscribe(this);
}

void TablesEstimatedCommissionsController::onStatusChanged(ZTGCommissionStatus status)
{
    if (status != CommissionStatusReady)
        return;
    Ref<TablesManager> manager;
    {
        platform::MutexGuard guard(m_mutex);
        // Its detach waits on m_mutex, so the manager is alive here; one whose last
        // reference is gone is left alone.
        if (m_manager && m_manager->addRefUnlessGoing())
            manager = Ref<TablesManager>::adopt(m_manager);
    }
    if (manager)
        manager->recalculateCommissions();
}

void TablesEstimatedCommissionsController::recalculate(TradesTable &trades, SummaryTable &summary)
{
    auto *tradesProcessor = dynamic_cast<TradesTableEventsProcessor *>(trades.eventsProcessor());
    TableEventsProcessor *summaryProcessor = summary.eventsProcessor();
    // Both processors are checked before either runs, so the trades are not recalculated without
    // the summary.
    if (!tradesProcessor || !summaryProcessor)
        return;
    // The trades go first because the summary adds up their commissions.
    tradesProcessor->recalcAllTradesAndNotify();
    summaryProcessor->onRecalculate();
}

} // namespace ztg
