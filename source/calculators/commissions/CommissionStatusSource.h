#pragma once
// The commission controller as one of the statuses the trading tables wait for, and as a
// listener of the profile refresh controller ('A'/'a' reload the rules, 'P' replaces them).
//
// Ownership: the session owns it beside the controller, which must outlive it; it
// subscribes itself at construction and unsubscribes at destruction.
// Threads: any; listeners are called on the controller's notifying thread, outside m_mutex.
#include "calculators/CalculatorStatusSource.h"
#include "calculators/commissions/IInternalCommissionUpdateListener.h"
#include "calculators/commissions/InternalCommissionController.h"
#include "calculators/profiles/IProfileRefreshControllerListener.h"
#include "platform/Mutex.h"

#include <vector>

namespace ztg {

class CommissionStatusSource final : public ICalculatorStatusSource,
                                     public IInternalCommissionUpdateListener,
                                     public IProfileRefreshControllerListener
{
public:
    explicit CommissionStatusSource(InternalCommissionController &controller);
    ~CommissionStatusSource();
    CommissionStatusSource(const CommissionStatusSource &) = delete;
    CommissionStatusSource &operator=(const CommissionStatusSource &) = delete;

    int getCalculatorStatus() override { return static_cast<int>(m_controller.getStatus()); }
    void addStatusListener(ICalculatorStatusListener *listener) override;
    void removeStatusListener(ICalculatorStatusListener *listener) override;

    void onCommissionStatusChanged(int oldStatus, int newStatus) override;
    void onCommissionsReleased() override {}

    void onProfileRefresh2(IZTGAccountRow *) override { m_controller.onProfileRefresh2(); }
    void onProfileRefresh5(IZTGAccountRow *) override { m_controller.onProfileRefresh5(); }

private:
    InternalCommissionController &m_controller;
    platform::Mutex m_mutex;
    std::vector<ICalculatorStatusListener *> m_listeners; // guarded by m_mutex
};

} // namespace ztg
