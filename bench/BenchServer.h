#pragma once
// The simulated server of the round-trip benchmarks: one trading session "Demo", the
// user "bench" with kBenchPassword, and no message log (it would measure itself).
#include "SimServer.h"

#include <memory>

namespace ztg::bench {

inline constexpr const char *kBenchPassword = "bench-password";

/// ioSpinMicros: see SimServer::Options.
inline std::unique_ptr<sim::SimServer> startBenchServer(int ioSpinMicros = 0)
{
    sim::SimData data;
    data.addTradingSession("demo", "ZELQ", "Demo", false);
    data.addAccount("bench", kBenchPassword, 1, {"demo"});
    sim::SimServer::Options options;
    options.logMessages = false;
    options.ioSpinMicros = ioSpinMicros;
    auto server = std::make_unique<sim::SimServer>(std::move(data), options);
    server->start();
    return server;
}

} // namespace ztg::bench
