#!/usr/bin/env bash
# Runs each fuzz target of a fuzz-preset build for a bounded time, starting
# from its seed corpus, and prints its figures. New inputs go to a scratch
# corpus, so the seeds in the repository stay as they are; a crash leaves its
# input in BUILD_DIR/fuzz-artifacts and makes the script fail.
#
# Usage: fuzz/run_fuzzers.sh BUILD_DIR [SECONDS_EACH]
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: fuzz/run_fuzzers.sh BUILD_DIR [SECONDS_EACH]}
seconds=${2:-30}
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0

for target in table_loader key_decoder line_editor text_letters; do
    scratch=$(mktemp -d)
    log="$artifacts/$target.log"
    "$build/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$scratch" "fuzz/corpus/$target" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    corpus=$(grep -Eo 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1 | cut -d' ' -f2)
    seeds=$(find "fuzz/corpus/$target" -type f | wc -l)
    printf '%-13s status %d  executions %s  seconds %s  corpus %s inputs (%s; %d seeds)\n' \
        "$target" "$status" "${runs:-?}" "${took:-?}" "${corpus%%/*}" "${corpus#*/}" "$seeds"
    if ((status != 0)); then
        grep -E 'property broken|ERROR:|SUMMARY:' "$log" | head -5
        ls "$artifacts/$target-"* 2>/dev/null
        failed=1
    fi
    rm -rf "$scratch"
done
exit $failed
