#!/usr/bin/env bash
# Builds and runs every test: the whole suite under AddressSanitizer+UBSan, under
# ThreadSanitizer and in a plain optimised Release build; each benchmark runs once
# briefly (no figure asserted) and the fuzz targets run bounded, so none can rot. Each
# build type has its own build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh test

jobs=${ZTG_JOBS:-$(nproc)}
status=0
failures=() # what failed, repeated at the very end so the last lines of a long log say it

failed() { failures+=("$1"); status=1; }

# A sanitizer build folder is removed once its suite has run, so the run never holds
# more than one large build at a time; its test log is kept in build/logs.
# ZTG_KEEP_BUILDS=1 keeps the folders, for running single tests again afterwards.
mkdir -p build/logs
drop_build() { # label, build folder
  cp "$2/ctest.log" "build/logs/$1-ctest.log" 2>/dev/null || true
  [[ ${ZTG_KEEP_BUILDS:-0} == 1 ]] || rm -rf "$2"
}

retried=()  # tests that failed once and passed when run again: named at the end too

# Runs a build folder's whole suite. A test that fails is run once more, so one slow
# moment of a loaded machine does not sink the run; a test that passes only then is
# still named at the end, to be looked at.
run_suite() { # label, build folder
  local label=$1 dir=$2 log=$2/ctest.log rc=0
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --repeat until-pass:2 \
    2>&1 | tee "$log" || rc=$?
  local failed_once
  # A test that skips itself (one that means nothing in this build) did not fail.
  failed_once=$(grep -v '\*\*\*Skipped' "$log" | sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*/\1/p' | sort -u | tr '\n' ' ')
  if ((rc)); then
    failed "$label tests: $(tr '\n' ' ' < "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null)"
  elif [[ -n $failed_once ]]; then
    retried+=("$label: $failed_once")
  fi
}

# Every CI build fails on a new warning in the project's own code (ZTG_WERROR).
configure_and_build() { # folder, extra cmake args (a later -DCMAKE_BUILD_TYPE wins)...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZTG_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== AddressSanitizer + UBSan: all tests"
configure_and_build build/asan -DZTG_SANITIZE=address -DZTG_BUILD_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite ASan build/asan
drop_build asan build/asan

echo "== ThreadSanitizer: all tests"
configure_and_build build/tsan -DZTG_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_suite TSan build/tsan
drop_build tsan build/tsan

# The optimiser removes what the sanitizers keep: every test runs in a plain Release build too.
echo "== Release: all tests"
cmake -S "$root" -B build/release -DCMAKE_BUILD_TYPE=Release -DZTG_BUILD_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
run_suite Release build/release

# Each benchmark once, a few iterations per case: it still builds and runs, nothing is timed.
echo "== Benchmarks: one brief run each"
for bench in build/release/bench/ztg_*Bench; do
  echo "-- $bench"
  if ! "$bench" --benchmark_min_time=0.001 >/dev/null; then
    echo "$bench failed; once more"
    if "$bench" --benchmark_min_time=0.001 >/dev/null; then retried+=("benchmark $bench"); else failed "benchmark $bench"; fi
  fi
done

echo "== Release: install to a fresh prefix and link a host as a user would"
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DZTG_BUILD_TESTS=OFF
install_check() {
  local prefix sim_pid url
  prefix=$(mktemp -d)
  # The lines the README's "Linking your program" shows.
  cmake --install build/release --prefix "$prefix"
  cmake -S examples/installed -B build/installed-host -DCMAKE_PREFIX_PATH="$prefix"
  cmake --build build/installed-host
  g++ -std=c++20 examples/installed/host.cpp -o build/pkgconfig-host \
    $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs ztg)
  # Both hosts log in to ztg-sim, started as its own process, and out again.
  build/release/sim/ztg-sim --port 0 > build/release/ztg-sim.out &
  sim_pid=$!
  for _ in $(seq 50); do grep -q "listening on" build/release/ztg-sim.out && break; sleep 0.1; done
  url=$(sed -n 's/^ztg-sim listening on //p' build/release/ztg-sim.out)
  local result=0
  build/installed-host/app "$url" demo demo-ac311eb9f703 Demo || result=1
  LD_LIBRARY_PATH="$prefix/lib" build/pkgconfig-host "$url" demo demo-ac311eb9f703 Demo || result=1
  kill "$sim_pid"; wait "$sim_pid" || true
  rm -rf "$prefix"
  return $result
}
install_check || failed "install check"

if [[ -f scripts/fuzz-smoke.sh ]]; then
  echo "== Fuzz targets: short bounded runs"
  bash scripts/fuzz-smoke.sh || failed "fuzz smoke"
fi

if ((${#retried[@]})); then
  echo "== Passed only when run again:"
  printf '  %s\n' "${retried[@]}"
fi
if ((status)); then
  echo "== Failed:"
  printf '  %s\n' "${failures[@]}"
else
  echo "== All passed"
fi
exit $status
