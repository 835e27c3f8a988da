#!/usr/bin/env python3
"""Turns one run of bench/crack.sh into its section of docs/performance.md
and the plot docs/crack-solved.svg.

Every figure comes from the files of the run and every verdict is computed
from the figures. The section sits between its own two marker lines; the rest
of the document is left as it is (the section is added at the end the first
time). Standard library only.
"""

import argparse
import datetime
import json
import os
import re
import subprocess

BEGIN = "<!-- crack:begin (written by bench/crack_report.py from the run below; edit outside) -->"
END = "<!-- crack:end -->"
KEY_LENGTHS = [2, 3, 5, 7, 10, 15, 20]
LENGTHS = [30, 40, 60, 80, 100, 126, 200]
MEDIAN_LIMIT_MS = 10.0
MEMORY_LIMIT_KIB = 32 * 1024


def percent(part, whole):
    return 100.0 * part / whole if whole else 0.0


def verdict(ok):
    return "**met**" if ok else "**missed**"


def load_jobs(path):
    runs = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and (fields[0] == "one" or fields[0].startswith("jobs=")):
                runs[fields[0]] = (float(fields[1]), int(fields[2]))
    return runs


def git_commit(root):
    try:
        return subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def grid_of(cells):
    grid = {}
    for c in cells:
        if c["key_length"]:
            grid[(c["language"], c["table"], c["key_length"], c["n"])] = c
    return grid


def targets(data, jobs):
    cells = [c for c in data["cells"] if c["key_length"]]
    rows = []
    for factor, floor in ((8, 99.0), (6, 95.0)):
        chosen = [c for c in cells if 2 <= c["key_length"] <= 10 and c["n"] >= factor * c["key_length"]]
        worst = min(chosen, key=lambda c: c["ours"] / c["samples"])
        rate = percent(worst["ours"], worst["samples"])
        rows.append(("solved ≥ %.0f %% in every cell with N ≥ %d·L, L = 2…10 (%d cells)"
                     % (floor, factor, len(chosen)),
                     "lowest %.1f %% (%s, %s, L = %d, N = %d)"
                     % (rate, worst["language"], worst["table"], worst["key_length"], worst["n"]),
                     rate >= floor))
    below = [c for c in cells if c["ours"] < c["anchor"]]
    rows.append(("never below the anchor, in any of the %d cells" % len(cells),
                 "%d cells below" % len(below) + (
                     ": " + ", ".join("%s %s L=%d N=%d (%d < %d)" % (
                         c["language"], c["table"], c["key_length"], c["n"], c["ours"], c["anchor"])
                         for c in below) if below else ""),
                 not below))
    words = [c for c in data["cells"] if not c["key_length"] and c["n"] >= 20]
    if words:
        worst = min(words, key=lambda c: c["ours"] / c["samples"])
        rate = percent(worst["ours"], worst["samples"])
        rows.append(("word keys (4–12 letters from %d words): solved ≥ 95 %% at N ≥ 20"
                     % data["word_keys"],
                     "lowest %.1f %% (%s, N = %d)" % (rate, worst["language"], worst["n"]),
                     rate >= 95.0))
    else:
        rows.append(("word keys: solved ≥ 95 % at N ≥ 20", "not measured: no word list installed",
                     False))
    auto = [c for c in data["cells"] if c["n"] >= 60]
    right = sum(c["language_right"] for c in auto)
    total = sum(c["samples"] for c in auto)
    rows.append(("auto language right for ≥ 98 % of ciphertexts of 60 letters or more",
                 "%.2f %% of %d" % (percent(right, total), total), percent(right, total) >= 98.0))
    timing = {t["what"]: t for t in data["timing"]}
    for what in ("ours, word lists", "ours, no word lists"):
        t = timing[what]
        if t["samples"]:
            ms = 1000 * t["median_seconds"]
            rows.append(("median time per 126-letter ciphertext, one core, lengths 1…20, both "
                         "languages (%s) ≤ %.0f ms" % (what.split(", ")[1], MEDIAN_LIMIT_MS),
                         "%.2f ms (p90 %.2f ms, %d ciphertexts)"
                         % (ms, 1000 * t["p90_seconds"], t["samples"]), ms <= MEDIAN_LIMIT_MS))
    peak = max(kib for _, kib in jobs.values())
    rows.append(("peak memory ≤ 32 MiB", "%.1f MiB (largest of the runs below)" % (peak / 1024),
                 peak <= MEMORY_LIMIT_KIB))
    return rows


def section(data, jobs, args, root):
    grid = grid_of(data["cells"])
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    load_end = open("/proc/loadavg").read().split()[:3]
    out = [BEGIN, "", "### This run", "",
           "- Command: `%s` (the whole run took %d s), commit %s"
           % (args.command, args.seconds, git_commit(root)),
           "- Machine: %d cores (`nproc`), %s; load average at the start %s, at the end %s "
           "(other sessions share the machine)" % (os.cpu_count(), now, args.load_start,
                                                     " ".join(load_end)),
           "- Ciphertexts: %d per cell of the grid (seed %d), from held-out text (every tenth "
           "document of each corpus, never used to build or tune the models) under random keys; "
           "solved = at least 95 %% of the plaintext letters right; ours with `--lang auto` and "
           "the word lists, the anchor and the classroom method told the right language"
           % (data["per_cell"], data["seed"]),
           "- The anchor: quadgram hill climbing (joint quadgram log-probabilities, every "
           "position tried with all 26 letters until none improves) from 11 random restarts at "
           "every key length 1…20, a penalty of 2·ln 26 nats per key letter. The classroom method: "
           "the shortest length whose columns' mean index of coincidence reaches 0.06 (else the "
           "highest), then each column's shift by χ² against the letter frequencies",
           "", "### Targets", "", "| target | measured | verdict |", "|---|---|---|"]
    for name, measured, ok in targets(data, jobs):
        out.append("| %s | %s | %s |" % (name, measured, verdict(ok)))
    out += ["", "### Solved, in per cent: ours · anchor · classroom", ""]
    for language in ("hu", "en"):
        for table in ("recta", "shuffled"):
            out.append("**%s, %s table**" % ({"hu": "Hungarian", "en": "English"}[language],
                                              {"recta": "tabula recta",
                                               "shuffled": "shuffled"}[table]))
            out.append("")
            out.append("| L \\ N | " + " | ".join(str(n) for n in LENGTHS) + " |")
            out.append("|---|" + "---|" * len(LENGTHS))
            for length in KEY_LENGTHS:
                row = []
                for n in LENGTHS:
                    c = grid[(language, table, length, n)]
                    row.append("%.0f · %.0f · %.0f" % (percent(c["ours"], c["samples"]),
                                                      percent(c["anchor"], c["samples"]),
                                                      percent(c["classroom"], c["samples"])))
                out.append("| %d | %s |" % (length, " | ".join(row)))
            out.append("")
    words = [c for c in data["cells"] if not c["key_length"]]
    if words:
        out += ["### Word keys", "",
                "Random words of 4 to 12 letters from the word lists (%d distinct keys), the "
                "recta; solved in per cent (ciphertexts a cell):" % data["word_keys"], "",
                "| language | " + " | ".join("N = %d" % c["n"] for c in words if c["language"] == "hu")
                + " |", "|---|" + "---|" * (len(words) // 2)]
        for language in ("hu", "en"):
            out.append("| %s | %s |" % (language, " | ".join(
                "%.0f (%d)" % (percent(c["ours"], c["samples"]), c["samples"])
                for c in words if c["language"] == language)))
        out.append("")
    timing = data["timing"]
    out += ["### Speed and memory", "",
            "One core, one 126-letter ciphertext after another (random keys of 2 to 20 letters, "
            "both languages searched, every key length 1…20):", "",
            "| solver | ciphertexts | median | p90 |", "|---|---|---|---|"]
    for t in timing:
        if t["samples"]:
            out.append("| %s | %d | %.2f ms | %.2f ms |" % (t["what"], t["samples"],
                                                         1000 * t["median_seconds"],
                                                         1000 * t["p90_seconds"]))
    one = jobs.get("one")
    out += ["",
            "`vfejt crack` itself (wall time and peak resident memory, `/usr/bin/time`; "
            "the word lists are read at every start, which the one-ciphertext run shows):", "",
            "| run | wall time | speed-up | peak memory |", "|---|---|---|---|"]
    if one:
        out.append("| one ciphertext, default word lists | %.2f s | | %.1f MiB |"
                   % (one[0], one[1] / 1024))
    base = jobs.get("jobs=1")
    for key in sorted((k for k in jobs if k.startswith("jobs=")), key=lambda k: int(k[5:])):
        seconds, kib = jobs[key]
        out.append("| 600 lines, `--lines --jobs %s` | %.2f s | %.2f× | %.1f MiB |"
                   % (key[5:], seconds, base[0] / seconds if base else 0, kib / 1024))
    out += ["", "![Solved fraction against ciphertext length, per key length]"
            "(crack-solved.svg)", "", END]
    return "\n".join(out) + "\n"


def svg_plot(data, path):
    grid = grid_of(data["cells"])
    width, height, left, right, top, bottom = 760, 420, 60, 130, 40, 50
    plot_w, plot_h = width - left - right, height - top - bottom
    lo, hi = LENGTHS[0], LENGTHS[-1]

    def x(n):
        return left + (n - lo) / (hi - lo) * plot_w

    def y(fraction):
        return top + (1 - fraction) * plot_h

    colours = ["#1b9e77", "#d95f02", "#7570b3", "#e7298a", "#66a61e", "#e6ab02", "#a6761d"]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'font-family="sans-serif" font-size="12">' % (width, height, width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="22" font-size="14">vfejt crack: solved fraction against ciphertext '
           'length (solid: ours, dashed: anchor)</text>' % left]
    for tick in range(0, 11, 2):
        fraction = tick / 10
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>'
                   % (left, y(fraction), left + plot_w, y(fraction)))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%.1f</text>'
                   % (left - 6, y(fraction) + 4, fraction))
    for n in LENGTHS:
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>'
                   % (x(n), top + plot_h + 18, n))
    out.append('<text x="%d" y="%d" text-anchor="middle">letters of ciphertext (N); each point: '
               'both languages, both tables</text>' % (left + plot_w / 2, height - 10))
    for index, length in enumerate(KEY_LENGTHS):
        for solver, dash in (("ours", ""), ("anchor", ' stroke-dasharray="5,4"')):
            points = []
            for n in LENGTHS:
                chosen = [grid[(lang, table, length, n)] for lang in ("hu", "en")
                          for table in ("recta", "shuffled")]
                fraction = sum(c[solver] for c in chosen) / sum(c["samples"] for c in chosen)
                points.append("%.1f,%.1f" % (x(n), y(fraction)))
            out.append('<polyline fill="none" stroke="%s" stroke-width="1.8"%s points="%s"/>'
                       % (colours[index], dash, " ".join(points)))
        out.append('<text x="%d" y="%d" fill="%s">L = %d</text>'
                   % (left + plot_w + 14, top + 16 + 18 * index, colours[index], length))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("--results", "--jobs", "--build", "--command", "--doc", "--svg", "--load-start"):
        parser.add_argument(name, required=True)
    parser.add_argument("--seconds", type=int, required=True)
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(args.results) as f:
        data = json.load(f)
    jobs = load_jobs(args.jobs)
    text = section(data, jobs, args, root)
    with open(args.doc) as f:
        doc = f.read()
    if BEGIN in doc and END in doc:
        doc = re.sub(re.escape(BEGIN) + ".*?" + re.escape(END) + "\n", lambda _: text, doc,
                     flags=re.S)
    else:
        doc = doc.rstrip("\n") + "\n\n" + HEADING + text
    with open(args.doc, "w") as f:
        f.write(doc)
    svg_plot(data, args.svg)


HEADING = """## vfejt crack: breaking the cipher

How often `vfejt crack` finds the key of a ciphertext it has never seen, beside the common
public practice (the anchor) and the classroom method, how fast, and in how much memory.

    bench/crack.sh [BUILD_DIR] [PER_CELL]     (also run by bench/run-all.sh)

It needs the corpus packages `libreoffice-help-hu` and `fortunes` (the held-out text is
regenerated from them) and, for the word keys, `hunspell-hu` and `wamerican`.

"""

if __name__ == "__main__":
    main()
