#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60): the metafile readers,
# which draw each input at the sizes the viewer draws pictures at, seeded with hostile pictures
# they write and the test corpus beside the checkout when it is there; the picture loader with
# seeds it writes itself plus the BMP suite and the sample pictures; the JPEG band splitter and
# the GIF, HEIF and WebP/TIFF readers with the pictures among those seeds. New inputs and logs go
# to the build folder, build-fuzz/ unless FUZZ_BUILD names another; FUZZ_TARGETS picks targets
# among "wmf emf picture bands gif heif container". With
# FUZZ_RUNS=N each target instead runs N inputs from a fixed seed, the same inputs on any
# machine, as CI does. A leak fails a target, except one inside the system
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

rm -f "$build"/fuzz_*.status
rm -rf "$build/seeds-metafile"
"$build/metafile_seeds" "$build/seeds-metafile" > /dev/null

# One target: its seeds, then its run; the exit status goes to its own file.
fuzz_one() {
    local format=$1
    local work="$build/corpus-$format" log="$build/fuzz_$format.log"
    mkdir -p "$work"
    local seeds=() options=(-max_len=262144)
    if [[ " picture bands gif heif container " == *" $format "* ]]; then
        options=(-max_len=300000 -dict="$top/fuzz/picture.dict")
        local folders=() folder
        if [ "$format" = picture ]; then
            for folder in "$testdata"/bmpsuite/* "$top/samples"; do
                if [ -d "$folder" ]; then folders+=("$folder"); fi
            done
        fi
        rm -rf "$build/seeds-$format"
        if ! QT_QPA_PLATFORM=offscreen "$build/picture_seeds" "$build/seeds-$format" \
            "${folders[@]}" 2> "$build/seeds-$format.log"; then
            cp "$build/seeds-$format.log" "$log"
            echo seeds > "$build/fuzz_$format.status"
            return
        fi
        seeds+=("$build/seeds-$format")
    else
        seeds+=("$build/seeds-metafile/$format")
        if [ -d "$corpus/$format" ]; then
            seeds+=("$corpus/$format" "$corpus/bad")
        fi
    fi
    local status=0
    (cd "$build" && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions="$leaks" \
        "./fuzz_$format" "${limit[@]}" -timeout=10 -rss_limit_mb=4096 \
        "${options[@]}" -print_final_stats=1 "$work" "${seeds[@]}" > "$log" 2>&1) || status=$?
    echo "$status" > "$build/fuzz_$format.status"
}

# Each target runs on one core: they run side by side, as many at once as there are cores, and
# report in their order when all have ended.
formats=(${FUZZ_TARGETS:-wmf emf picture bands gif heif container})
running=0
for format in "${formats[@]}"; do
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n
        running=$((running - 1))
    fi
    fuzz_one "$format" &
    running=$((running + 1))
done
wait
failed=0
for format in "${formats[@]}"; do
    log="$build/fuzz_$format.log"
    status=$(cat "$build/fuzz_$format.status")
    if [ "$status" = seeds ]; then
        echo "picture_seeds failed for $format:"
        cat "$log"
        failed=1
        continue
    fi
    echo "== fuzz_$format: ${limit[*]}"
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Test unit written" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$format found a fault (exit $status); see $log"
        failed=1
    fi
done
exit "$failed"
