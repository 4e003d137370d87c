/*
 * Relays the commission controller's status changes to the calculators' status listeners. The
 * object registers itself with the controller on construction and leaves on destruction; in
 * between, each transition arrives in onCommissionStatusChanged and goes out with the new status
 * alone.
 */
#include "calculators/commissions/CommissionStatusSource.h"

#include <algorithm>

namespace ztg {

CommissionStatusSource::CommissionStatusSource(InternalCommissionController &controller) : m_controller(controller)
{
    m_controller.addListener(this);
}

CommissionStatusSource::~CommissionStatusSource()
{
    m_controller.removeListener(this);
}

void CommissionStatusSource::addStatusListener(ICalculatorStatusListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CommissionStatusSource::removeStatusListener(ICalculatorStatusListener *listener)
{
    platform::MutexGuard guard(m_mutex);
    std::erase(m_listeners, listener);
}

void CommissionStatusSource::onCommissionStatusChanged(int, int newStatus)
{
    // Copied so that the calls run without the lock: a listener can add or remove itself from
    // within its callback.
    std::vector<ICalculatorStatusListener *> listeners;
    {
        platform::MutexGuard guard(m_mutex);
        listeners = m_listeners;
    }
    for (ICalculatorStatusListener *listener : listeners)
        listener->onCalculatorStatusChanged(newStatus);
}

} // namespace ztg
