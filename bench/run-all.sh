#!/usr/bin/env bash
# Builds the program, its floors and the benchmarks (Release, warnings as
# errors), runs every benchmark and writes the figures into
# docs/performance.md, docs/echo-latency.svg and (vfejt crack) docs/crack-solved.svg.
#
#   bench/run-all.sh [BUILD_DIR]      (default: build/bench)
#
# The program and the floors run only in pseudo-terminals of their own, never
# on the terminal of whoever runs this. A run takes about nine minutes: about
# seven of them bench/crack.sh, which needs the corpus packages
# libreoffice-help-hu and fortunes (and hunspell-hu and wamerican for word
# keys), and most of the rest the 2 x 1,000 lone-Esc samples that each wait
# 50 ms by design.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
results="$build/bench-results"
started=$(date +%s)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIGENERE_WERROR=ON \
    -DVIGENERE_TESTS=OFF -DVIGENERE_BENCHMARKS=ON >/dev/null
cmake --build "$build"
mkdir -p "$results"

echo "== core, beside its floors"
"$build/vigenere_core_bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.05 \
    --benchmark_out="$results/core.json" --benchmark_out_format=json

echo "== terminal, beside the floors"
"$build/vigenere_pty_bench" --program "$build/vigenere" --echo-floor "$build/vigenere_echo_floor" \
    --start-floor "$build/vigenere_start_floor" --table "$root/vtabla.dat" \
    --samples 2000 --esc-samples 1000 --out "$results/pty.json"

echo "== system calls of one scripted session"
python3 "$root/bench/syscall_profile.py" --program "$build/vigenere" \
    --start-floor "$build/vigenere_start_floor" --table "$root/vtabla.dat" \
    --out "$results/syscalls.json"

echo "== vfejt crack"
"$root/bench/crack.sh" "$build"

echo "== report"
python3 "$root/bench/report.py" --core "$results/core.json" --pty "$results/pty.json" \
    --syscalls "$results/syscalls.json" --build "$build" \
    --command "bench/run-all.sh${1:+ $1}" --seconds "$(($(date +%s) - started))" \
    --doc "$root/docs/performance.md" --svg "$root/docs/echo-latency.svg"
echo "figures written to docs/performance.md and docs/echo-latency.svg (raw results in $results)"
