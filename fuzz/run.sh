#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60): the metafile readers
# seeded with the test corpus beside the checkout when it is there, the picture loader with seeds
# it writes itself plus the BMP suite and the sample pictures. New inputs and logs go to the
# build folder, build-fuzz/ unless FUZZ_BUILD names another; FUZZ_TARGETS picks targets among
# "wmf emf picture". With FUZZ_RUNS=N each target instead runs N inputs from a fixed seed, the
# same inputs on any machine, as CI does. A leak fails a target, except one inside the system
# libraries that fuzz/leak-suppressions.txt lists.
set -euo pipefail
seconds=${1:-60}
if [ -n "${FUZZ_RUNS:-}" ]; then
    limit=(-runs="$FUZZ_RUNS" -seed=1)
else
    limit=(-max_total_time="$seconds")
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-"$top/build-fuzz"}
testdata="$top/../shared/testdata"
corpus="$testdata/metafiles"
leaks="$top/fuzz/leak-suppressions.txt"

mkdir -p "$build" && build=$(cd "$build" && pwd)
cmake -S "$top/fuzz" --preset fuzz -B "$build" > /dev/null
cmake --build "$build" -j "$(nproc)" > "$build/build.log" || { cat "$build/build.log"; exit 1; }

for format in ${FUZZ_TARGETS:-wmf emf picture}; do
    work="$build/corpus-$format"
    log="$build/fuzz_$format.log"
    mkdir -p "$work"
    seeds=()
    options=(-max_len=262144)
    if [ "$format" = picture ]; then
        options=(-max_len=300000 -dict="$top/fuzz/picture.dict")
        folders=()
        for folder in "$testdata"/bmpsuite/* "$top/samples"; do
            if [ -d "$folder" ]; then folders+=("$folder"); fi
        done
        rm -rf "$build/seeds-picture"
        QT_QPA_PLATFORM=offscreen "$build/picture_seeds" "$build/seeds-picture" "${folders[@]}" \
            2> "$build/picture_seeds.log" || { cat "$build/picture_seeds.log"; exit 1; }
        seeds+=("$build/seeds-picture")
    elif [ -d "$corpus/$format" ]; then
        seeds+=("$corpus/$format" "$corpus/bad")
    fi
    echo "== fuzz_$format: ${limit[*]}"
    status=0
    (cd "$build" && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions="$leaks" \
        "./fuzz_$format" "${limit[@]}" -timeout=10 -rss_limit_mb=4096 \
        "${options[@]}" -print_final_stats=1 "$work" "${seeds[@]}" > "$log" 2>&1) || status=$?
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Test unit written" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$format found a fault (exit $status); see $log"
        exit 1
    fi
done
