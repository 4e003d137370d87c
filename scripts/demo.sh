#!/usr/bin/env bash
# Builds the library in Release and runs the demo against the in-process simulated server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZTG_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "${ZTG_JOBS:-$(nproc)}" --target ztg-demo
cd examples && exec ../build/release/examples/ztg-demo "$@"
