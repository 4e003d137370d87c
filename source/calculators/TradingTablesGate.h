#pragma once
// Holds the load of the trading tables (orders, trades, closed trades) back until the
// calculators' server data has settled: once armed, the first status change after which
// no source is loading disarms it and runs the load, once. Arm it before the calculators
// request their data; each arming loads the tables once more.
//
// Ownership: the sources are not owned and must outlive the gate (the session owns both).
// Threads: any thread; sources report from several. m_mutex guards the source list; the
// load runs outside it, on the thread whose change settled the last source.
#include "calculators/CalculatorStatusSource.h"
#include "platform/Mutex.h"

#include <atomic>
#include <functional>
#include <vector>

namespace ztg {

class TradingTablesGate final : public ICalculatorStatusListener
{
public:
    explicit TradingTablesGate(std::function<void()> loadTables) : m_loadTables(std::move(loadTables)) {}
    ~TradingTablesGate() { disarm(); }
    TradingTablesGate(const TradingTablesGate &) = delete;
    TradingTablesGate &operator=(const TradingTablesGate &) = delete;

    /// A source whose status the gate waits for; before the first arm.
    void addSource(ICalculatorStatusSource &source);
    /// Listens to every source until they have settled.
    void arm();
    /// Stops listening; the load no longer runs.
    void disarm();
    bool isArmed() const { return m_armed.load(); }

    void onCalculatorStatusChanged(int status) override;

private:
    std::vector<ICalculatorStatusSource *> sources();

    const std::function<void()> m_loadTables;
    std::atomic<bool> m_armed{false};
    platform::Mutex m_mutex;
    std::vector<ICalculatorStatusSource *> m_sources; // guarded by m_mutex
};

} // namespace ztg
