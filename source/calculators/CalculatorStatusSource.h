#pragma once
// The load status of a calculator's server data (the commission rules, the rollover
// markups) and its listeners, so that the session can wait for them before it loads the
// trading tables. Statuses: 0 not loaded, 1 loading, 2 ready, 3 failed.
// Listeners are not owned: a listener removes itself before it goes. They are called on
// the thread that changed the status, outside the source's locks.
namespace ztg {

namespace calculatorStatus {
inline constexpr int NotLoaded = 0;
inline constexpr int Loading = 1;
inline constexpr int Ready = 2;
inline constexpr int Failed = 3;
} // namespace calculatorStatus

class ICalculatorStatusListener
{
public:
    virtual void onCalculatorStatusChanged(int status) = 0;

protected:
    ~ICalculatorStatusListener() = default;
};

class ICalculatorStatusSource
{
public:
    virtual int getCalculatorStatus() = 0;
    /// Appends the listener unless it is registered already.
    virtual void addStatusListener(ICalculatorStatusListener *listener) = 0;
    virtual void removeStatusListener(ICalculatorStatusListener *listener) = 0;

protected:
    ~ICalculatorStatusSource() = default;
};

} // namespace ztg
