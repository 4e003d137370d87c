#!/usr/bin/env bash
# Builds the library, the demo and the simulated server (ztg-sim) in Release, and runs the
# demo: it starts ztg-sim as its own process (or pass it a server's URL), shows the tables
# loaded and a few live prices, buys 10,000 EUR/USD, follows the trade's P/L, closes it and
# shows the closed trade.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZTG_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "${ZTG_JOBS:-$(nproc)}" --target ztg-demo ztg-sim
echo "ztg-sim is at $PWD/build/release/sim/ztg-sim (ztg-sim --help tells how to run it)"
cd examples && exec ../build/release/examples/ztg-demo "$@"
