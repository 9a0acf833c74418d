#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset, clang) and runs each for a bounded time,
# starting from its seed corpus in fuzz/corpus/NAME. New interesting inputs go to
# build/fuzz/corpus/NAME (the repository's seeds are never changed); a crash, a hang (an input
# that takes over 10 s) or a sanitizer report stops that target and leaves the input in
# build/fuzz/artifacts/. Prints each target's executions; the status is non-zero when any target
# found something.
#
#   scripts/fuzz.sh                 # every target, 60 s each
#   FUZZ_SECONDS=600 scripts/fuzz.sh png plist
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script options plist particles particles_raster png store_values)

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(nproc)" || exit 1
mkdir -p build/fuzz/artifacts
status=0
for name in "${targets[@]}"; do
    work=build/fuzz/corpus/$name
    mkdir -p "$work"
    log=build/fuzz/$name.log
    # Inputs are capped at 64 KiB: long enough for every format's header and structure.
    build/fuzz/fuzz/fuzz_$name "$work" "fuzz/corpus/$name" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$name-" >"$log" 2>&1
    result=$?
    runs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    if [ $result -eq 0 ]; then
        echo "fuzz: $name: ${runs:-?} executions in ${seconds} s, nothing found"
    else
        echo "fuzz: $name: FOUND A PROBLEM after ${runs:-?} executions (see $log)"
        status=1
    fi
done
exit $status
