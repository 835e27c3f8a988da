#!/usr/bin/env bash
# Throughput and peak memory of `vfejt encode` and `vfejt analyze` on a
# 100 MB UTF-8 text, beside the floor of reading the same file (`cat` into
# /dev/null), and their memory on a text ten times smaller, to show that it
# does not grow with the input; then the peak memory of `vfejt crack` on both
# texts, which keeps the letters (one byte each) to write the whole
# plaintext. Prints two Markdown tables for docs/performance.md.
#
#   bench/vfejt_throughput.sh [BUILD_DIR]      (default: build/bench)
#
# Needs hyperfine (the Debian package `hyperfine`), python3 and GNU time
# (/usr/bin/time). The text is made
# here, from a fixed seed: words of random letters with every Hungarian
# accented letter, punctuation, digits and line ends (about 9 % of the
# characters take two bytes).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIGENERE_WERROR=ON \
    -DVIGENERE_TESTS=OFF >/dev/null
cmake --build "$build" --target vfejt >/dev/null
vfejt="$build/vfejt"

python3 - "$work" <<'PY'
import random, sys
rng = random.Random(12)
letters = "abcdefghijklmnopqrstuvwxyz" * 3 + "áéíóöőúüűÁÉ" + "ETAOSL"
words = ["".join(rng.choice(letters) for _ in range(rng.randint(1, 11))) for _ in range(5000)]
gaps = [" "] * 12 + [", ", ". ", "! ", "? ", " (2024) ", "; "]
for name, size in (("text10.txt", 10 * 1000 * 1000), ("text100.txt", 100 * 1000 * 1000)):
    written = 0
    with open(sys.argv[1] + "/" + name, "w", encoding="utf-8") as f:
        while written < size:
            chunk = "".join(rng.choice(words) + rng.choice(gaps) + ("\n" if rng.random() < 0.08 else "")
                            for _ in range(20000))
            f.write(chunk)
            written += len(chunk.encode())
PY
text="$work/text100.txt"
bytes=$(stat -c %s "$text")

hyperfine -N --warmup 2 --runs 10 --export-json "$work/times.json" \
    "cat $text" "$vfejt encode -q -k titkos $text" "$vfejt analyze -q $text" >&2

peak() { /usr/bin/time -f %M "$@" >/dev/null 2>"$work/peak" && tail -1 "$work/peak"; }

python3 - "$work/times.json" "$bytes" \
    "$(peak cat "$work/text10.txt")" "$(peak cat "$text")" \
    "$(peak "$vfejt" encode -q -k titkos "$work/text10.txt")" "$(peak "$vfejt" encode -q -k titkos "$text")" \
    "$(peak "$vfejt" analyze -q "$work/text10.txt")" "$(peak "$vfejt" analyze -q "$text")" \
    "$("$vfejt" analyze -q --json "$work/text10.txt" | python3 -c 'import json,sys; print(json.load(sys.stdin)["letters"])')" \
    "$("$vfejt" analyze -q --json "$text" | python3 -c 'import json,sys; print(json.load(sys.stdin)["letters"])')" \
    "$(peak "$vfejt" crack -q --words /dev/null "$work/text10.txt")" \
    "$(peak "$vfejt" crack -q --words /dev/null "$text")" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
size = int(sys.argv[2])
peaks = sys.argv[3:9]
letters, crack = sys.argv[9:11], sys.argv[11:13]
names = ["floor: `cat` of the file", "`vfejt encode -k titkos`", "`vfejt analyze`"]
print("| run | median time | min | throughput (median) | peak RSS, 10 MB text | peak RSS, 100 MB text |")
print("|---|---|---|---|---|---|")
for k, (name, result) in enumerate(zip(names, results)):
    median = result["median"]
    print("| %s | %.0f ms | %.0f ms | %.0f MB/s | %s KiB | %s KiB |" % (
        name, median * 1000, result["min"] * 1000, size / median / 1e6,
        peaks[2 * k], peaks[2 * k + 1]))
print()
print("| run | letters, 10 MB text | letters, 100 MB text | peak RSS, 10 MB text | peak RSS, 100 MB text |")
print("|---|---|---|---|---|")
print("| `vfejt crack --words /dev/null` | %s | %s | %s KiB | %s KiB |" % (
    letters[0], letters[1], crack[0], crack[1]))
PY
