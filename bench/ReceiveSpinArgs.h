#pragma once
// The round-trip benchmarks run each library case twice in one run: with the connection's
// I/O thread sleeping in epoll at once after traffic (receive spin 0) and with the default
// receive-spin window, so that both sit beside the same raw ping-pongs.
#include "transport/ConnectionManagerEx.h"

#include <benchmark/benchmark.h>

namespace ztg::bench {

inline void receiveSpinArgs(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("receive_spin_us")->Arg(0)->Arg(transport::ConnectionSettings::kDefaultReceiveSpinMicros);
}

/// Before the connection is made: the window of this case's connections.
inline void useReceiveSpin(const benchmark::State &state)
{
    transport::ConnectionManagerEx::setReceiveSpin(static_cast<int>(state.range(0)));
}

} // namespace ztg::bench
