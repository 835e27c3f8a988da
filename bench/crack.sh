#!/usr/bin/env bash
# vfejt crack: solved fractions beside the anchor (quadgram hill climbing from
# random restarts) and the classroom method (index of coincidence, then
# chi-squared), speed on one core, peak memory and --jobs scaling. Writes its
# section of docs/performance.md and docs/crack-solved.svg.
#
#   bench/crack.sh [BUILD_DIR] [PER_CELL]      (default: build/bench, 400)
#
# The ciphertexts come from the held-out part of the corpora, regenerated from
# the installed packages (libreoffice-help-hu, fortunes) at every run: no text
# of them is in the tree. Word keys come from hunspell-hu and wamerican where
# installed. With PER_CELL 400, which the recorded figures use (at 100 a cell
# 99 % and 98 % are one ciphertext apart), the run takes about seven minutes
# on 15 cores.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
per_cell="${2:-400}"
results="$build/bench-results"
started=$(date +%s)
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"

if [[ ! -x "$build/vfejt_crack_bench" || ! -x "$build/vfejt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIGENERE_WERROR=ON \
        -DVIGENERE_TESTS=OFF -DVIGENERE_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --target vfejt vfejt_crack_bench >/dev/null
mkdir -p "$results"

echo "== held-out text from the installed packages"
for language in hu en; do
    python3 "$root/data/language/make_models.py" --text "$language" held-out >"$results/$language.held"
done

words=()
for list in /usr/share/hunspell/hu_HU.dic /usr/share/dict/words; do
    [[ -r "$list" ]] && words+=(--words "$list")
done

echo "== solved fractions, timing ($per_cell ciphertexts a cell)"
"$build/vfejt_crack_bench" --hu "$results/hu.held" --en "$results/en.held" --per-cell "$per_cell" \
    --word-samples $((per_cell * 4)) --timing-samples 200 --threads "$(nproc)" "${words[@]}" \
    --failures "$results/crack-failures.txt" \
    --out "$results/crack.json"

echo "== memory and --jobs scaling"
# 600 ciphertexts of 126 letters from held-out text under random keys of 2 to 20 letters.
python3 - "$results" <<'PY'
import random, sys
results = sys.argv[1]
rng = random.Random(2026)
lines = []
for i in range(600):
    text = open("%s/%s.held" % (results, "hu" if i % 2 else "en")).read().replace("\n", "")
    start = rng.randrange(len(text) - 126)
    plain = text[start:start + 126]
    key = [rng.randrange(26) for _ in range(rng.randint(2, 20))]
    lines.append("".join(chr(65 + (ord(c) - 65 + key[j % len(key)]) % 26)
                         for j, c in enumerate(plain)))
open("%s/crack-lines.txt" % results, "w").write("\n".join(lines) + "\n")
PY
head -1 "$results/crack-lines.txt" >"$results/crack-one.txt"
: >"$results/crack-jobs.txt"
/usr/bin/time -f "one %e %M" "$build/vfejt" crack -q "$results/crack-one.txt" >/dev/null \
    2>>"$results/crack-jobs.txt"
for jobs in 1 2 4 8 "$(nproc)"; do
    /usr/bin/time -f "jobs=$jobs %e %M" "$build/vfejt" crack -q --lines --jobs "$jobs" \
        "$results/crack-lines.txt" >/dev/null 2>>"$results/crack-jobs.txt"
done

python3 "$root/bench/crack_report.py" --results "$results/crack.json" \
    --jobs "$results/crack-jobs.txt" --build "$build" --load-start "$load_start" \
    --command "bench/crack.sh${1:+ $1}${2:+ $2}" --seconds "$(($(date +%s) - started))" \
    --doc "$root/docs/performance.md" --svg "$root/docs/crack-solved.svg"
echo "figures written to docs/performance.md and docs/crack-solved.svg (raw results in $results)"
