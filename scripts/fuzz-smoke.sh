#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*Fuzz.cpp) with clang in build/fuzz and runs each
# for a short bounded time, starting from its seed corpus in fuzz/corpus/<Name>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-20}

CC=clang CXX=clang++ cmake -S "$root" -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZTG_BUILD_FUZZ=ON -DZTG_BUILD_TESTS=OFF >/dev/null
targets=()
for source in fuzz/*Fuzz.cpp; do
  targets+=("ztg_$(basename "$source" .cpp)")
done
cmake --build build/fuzz -j 6 --target "${targets[@]}"

for target in "${targets[@]}"; do
  name=${target#ztg_}
  name=${name%Fuzz}
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  seeds=()
  [[ -d fuzz/corpus/$name ]] && seeds=("fuzz/corpus/$name")
  echo "-- $target for ${seconds}s"
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "$work" "${seeds[@]}" \
    2>&1 | tail -n 12
done
