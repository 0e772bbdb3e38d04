#!/usr/bin/env bash
# Builds the metafile fuzz targets with clang and runs each for SECONDS (default 60), seeded
# with the test corpus beside the checkout when it is there. New inputs and logs go to build-fuzz/.
set -euo pipefail
seconds=${1:-60}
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
    echo "== fuzz_$format for ${seconds}s"
    status=0
    (cd "$build" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        "./fuzz_$format" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=262144 -print_final_stats=1 "$work" "${seeds[@]}" > "$log" 2>&1) || status=$?
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Test unit written" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$format found a fault (exit $status); see $log"
        exit 1
    fi
done
