/*
 * Waits on several status sources and lets a single load through once none of them is loading.
 * Arming registers the gate with its sources, their callbacks re-check all of them, and the
 * callback that finds them settled unregisters the gate and loads.
 */
#include "calculators/TradingTablesGate.h"

#include <algorithm>

namespace ztg {

void TradingTablesGate::addSource(ICalculatorStatusSource &source)
{
    platform::MutexGuard guard(m_mutex);
    if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end())
        m_sources.push_back(&source);
}

std::vector<ICalculatorStatusSource *> TradingTablesGate::sources()
{
    // Callers loop over a copy so that no source is called under m_mutex, which a callback takes
    // again.
    platform::MutexGuard guard(m_mutex);
    return m_sources;
}

void TradingTablesGate::arm()
{
    // Set before registering, because a change reported while the loop still runs would otherwise
    // be ignored.
    m_armed.store(true);
    for (ICalculatorStatusSource *source : sources())
        source->addStatusListener(this);
}

void TradingTablesGate::disarm()
{
    m_armed.store(false);
    for (ICalculatorStatusSource *source : sources())
        source->removeStatusListener(this);
}

void TradingTablesGate::onCalculatorStatusChanged(int status)
{
    if (status == calculatorStatus::Loading || !m_armed.load())
        return;
    const std::vector<ICalculatorStatusSource *> all = sources();
    if (std::any_of(all.begin(), all.end(), [](ICalculatorStatusSource *source) {
            return source->getCalculatorStatus() == calculatorStatus::Loading;
        }))
        return;
    // Two threads can both find the sources settled; the exchange gives true to one of them, so
    // the load runs once per arming.
    if (!m_armed.exchange(false))
        return; // another source's change settled it first
    for (ICalculatorStatusSource *source : all)
        source->removeStatusListener(this);
    if (m_loadTables)
        m_loadTables();
}

} // namespace ztg
