#!/usr/bin/env bash
# Builds and runs every test: the whole suite under AddressSanitizer+UBSan, the
# concurrency tests under ThreadSanitizer, and the benchmarks and fuzz targets built and
# run briefly so they cannot rot. Each sanitizer has its own build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh test

jobs=${ZTG_JOBS:-$(nproc)}
status=0

# Every CI build fails on a new warning in the project's own code (ZTG_WERROR).
configure_and_build() { # folder, extra cmake args (a later -DCMAKE_BUILD_TYPE wins)...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZTG_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== AddressSanitizer + UBSan: all tests"
configure_and_build build/asan -DZTG_SANITIZE=address -DZTG_BUILD_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$jobs" || status=1

echo "== ThreadSanitizer: concurrency tests"
configure_and_build build/tsan -DZTG_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure --no-tests=error -j "$jobs" -L concurrency || status=1

if [[ -f scripts/fuzz-smoke.sh ]]; then
  echo "== Fuzz targets: short bounded runs"
  bash scripts/fuzz-smoke.sh || status=1
fi

exit $status
