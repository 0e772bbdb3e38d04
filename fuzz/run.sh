#!/usr/bin/env bash
# Builds the metafile fuzz targets with clang and runs each for SECONDS (default 60), seeded
# with the test corpus beside the checkout when it is there. New inputs and logs go to build-fuzz/.
# With FUZZ_RUNS=N each target instead runs N inputs from a fixed seed, the same inputs on any
# machine, as CI does.
set -euo pipefail
seconds=${1:-60}
if [ -n "${FUZZ_RUNS:-}" ]; then
    limit=(-runs="$FUZZ_RUNS" -seed=1)
else
    limit=(-max_total_time="$seconds")
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
corpus="$top/../shared/testdata/metafiles"

CXX=clang++-14 cmake -S "$top/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$(nproc)" > "$build/build.log" || { cat "$build/build.log"; exit 1; }

for format in wmf emf; do
    work="$build/corpus-$format"
    log="$build/fuzz_$format.log"
    mkdir -p "$work"
    seeds=()
    if [ -d "$corpus/$format" ]; then seeds+=("$corpus/$format" "$corpus/bad"); fi
    echo "== fuzz_$format: ${limit[*]}"
    status=0
    (cd "$build" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        "./fuzz_$format" "${limit[@]}" -timeout=10 -rss_limit_mb=4096 \
        -max_len=262144 -print_final_stats=1 "$work" "${seeds[@]}" > "$log" 2>&1) || status=$?
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Test unit written" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$format found a fault (exit $status); see $log"
        exit 1
    fi
done
