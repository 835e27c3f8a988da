#!/usr/bin/env python3
"""Turns the raw results of one benchmark run into the figures of docs/performance.md.

Reads the Google Benchmark JSON of the core, the samples of the pseudo-terminal
harness and the system-call profile; writes the block between the two marker
lines of the document (the text around it is left as it is) and the SVG plot
of the echo latency. Every figure comes from the files of this run, and every
verdict is computed from the figures: nothing here is typed in by hand.
Standard library only.
"""

import argparse
import datetime
import json
import math
import os
import platform
import re
import subprocess

BEGIN = "<!-- measured:begin (written by bench/report.py from the run below; edit outside) -->"
END = "<!-- measured:end -->"

ECHO_SHARE_P50_US = 10.0
ECHO_SHARE_P99_US = 200.0
ECHO_RATIO_P50 = 1.25
ESC_LIMIT_MS = 51.0
ESC_WAIT_MS = 50.0
START_RATIO = 1.5
MEMORY_ABOVE_FLOOR_KIB = 1024


def percentile(values, fraction):
    """Nearest rank, as the harness prints it."""
    ordered = sorted(values)
    rank = max(1, math.ceil(fraction * len(ordered)))
    return ordered[min(rank, len(ordered)) - 1]


def median(values):
    return percentile(values, 0.5)


def us(ns):
    return ns / 1000.0


def fmt_us(value):
    if abs(value) >= 10000:
        return "%.2f ms" % (value / 1000.0)
    if abs(value) >= 100:
        return "%.0f µs" % value
    return "%.1f µs" % value


def fmt_signed_us(value):
    return ("+" if value >= 0 else "−") + fmt_us(abs(value))


def verdict(ok):
    return "**met**" if ok else "**missed**"


# --- The machine ---------------------------------------------------------------

def command_output(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def cache_value(build, name):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith(name + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def machine(build, core):
    compiler = cache_value(build, "CMAKE_CXX_COMPILER")
    context = core.get("context", {})
    return {
        "nproc": command_output(["nproc"]),
        "cpu": cpu_model(),
        "kernel": platform.release(),
        "compiler": command_output([compiler, "--version"]).splitlines()[0] if compiler else "",
        "build_type": cache_value(build, "CMAKE_BUILD_TYPE"),
        "flags": cache_value(build, "CMAKE_CXX_FLAGS_RELEASE"),
        "benchmark_library": context.get("library_build_type", "unknown"),
        "mhz": context.get("mhz_per_cpu", "unknown"),
        "load_before": " ".join("%.2f" % x for x in context.get("load_avg", [])),
        "load_after": command_output(["cat", "/proc/loadavg"]).split(" ")[:3],
    }


# --- The figures ------------------------------------------------------------------

TERMINAL_ROWS = [
    ("echo_plain", "key to echo, plain letter"),
    ("echo_two_byte", "key to echo, two-byte UTF-8 letter"),
    ("cursor_key", "cursor-key sequence + letter, to the letter's echo"),
    ("escape", "lone Esc to the cleared line"),
    ("startup", "start of the process to the first prompt"),
    ("session", "whole session typed ahead, start to exit"),
]


def series_stats(series):
    program, floor = series["program"], series["floor"]
    stats = {"n": len(program), "n_floor": len(floor)}
    for name, values in (("program", program), ("floor", floor)):
        for label, fraction in (("p50", 0.5), ("p99", 0.99), ("max", 1.0)):
            stats[name + "_" + label] = us(percentile(values, fraction))
    return stats


def terminal_table(pty):
    lines = ["| what is timed | samples each | program p50 / p99 / max | floor p50 / p99 / max "
             "| program − floor at p50 / p99 | ratio at p50 / p99 |",
             "|---|---|---|---|---|---|"]
    for key, title in TERMINAL_ROWS:
        if key not in pty:
            continue
        s = series_stats(pty[key])
        lines.append("| %s | %d | %s / %s / %s | %s / %s / %s | %s / %s | %.2f / %.2f |" % (
            title, s["n"],
            fmt_us(s["program_p50"]), fmt_us(s["program_p99"]), fmt_us(s["program_max"]),
            fmt_us(s["floor_p50"]), fmt_us(s["floor_p99"]), fmt_us(s["floor_max"]),
            fmt_signed_us(s["program_p50"] - s["floor_p50"]),
            fmt_signed_us(s["program_p99"] - s["floor_p99"]),
            s["program_p50"] / s["floor_p50"], s["program_p99"] / s["floor_p99"]))
    return lines


def core_figures(core):
    medians = {}
    for bench in core["benchmarks"]:
        if bench.get("aggregate_name") == "median":
            medians[bench["run_name"]] = bench["real_time"]
    rows = [("normalizePlaintext, 126-character mixed Hungarian line", "normalizePlaintextLine",
             "copying the same 126 bytes", "copyLineFloor"),
            ("encodeText, the same line, key TITKOS", "encodeTextLine",
             "copying the same 126 bytes", "copyLineFloor"),
            ("loadSubstitutionTable, the shipped vtabla.dat", "loadSubstitutionTableFile",
             "open, one read of the whole file, close", "readTableFileFloor")]
    lines = ["| function | ns per call | floor | floor ns | ratio |", "|---|---|---|---|---|"]
    for title, name, floor_title, floor in rows:
        if name in medians and floor in medians:
            lines.append("| %s | %.0f | %s | %.0f | %.1f |" % (
                title, medians[name], floor_title, medians[floor], medians[name] / medians[floor]))
    repetitions = max((b.get("repetitions", 0) for b in core["benchmarks"]), default=0)
    return lines, repetitions


def memory_figures(pty):
    memory = pty.get("memory_kib", {})
    rows = [("the program, whole session typed ahead", "program"),
            ("start-up floor (opens the terminal, writes one line)", "start_floor"),
            ("echo floor (raw mode, echoes three keys, hung up)", "echo_floor")]
    lines = ["| process | runs | peak resident (VmHWM), median | min – max |", "|---|---|---|---|"]
    for title, key in rows:
        values = memory.get(key, [])
        if values:
            lines.append("| %s | %d | %d KiB | %d – %d KiB |" % (
                title, len(values), median(values), min(values), max(values)))
    return lines


PLAIN_STEPS = ("one-byte character", "two-byte character", "Backspace")


def syscall_figures(calls):
    table = calls["table_file"]
    lines = ["Table file: %d reads of %s bytes each (got %s) for a file of %d bytes; in 128-byte "
             "blocks no fewer than %d reads can bring it." % (
                 table["reads"], "/".join(str(n) for n in table["bytes_asked_per_read"]),
                 ", ".join(str(n) for n in table["bytes_got"]), table["file_size"],
                 table["fewest_reads_in_128_byte_blocks"]),
             "",
             "Calls from one read of the terminal to the next, by what that read brought "
             "(every key sent only after the echo of the one before):",
             "",
             "| step | steps | keys | reads | writes | window-size queries | waits (poll/ppoll) "
             "| other calls |",
             "|---|---|---|---|---|---|---|---|"]
    for label, row in calls["per_step"].items():
        other = ", ".join("%s × %d" % (name, n) for name, n in sorted(row["other"].items()))
        lines.append("| %s | %d | %d | %d | %d | %d | %d | %s |" % (
            label, row["steps"], row["keys"], row["reads"], row["writes"],
            row["window_size_queries"], row["waits"], other or "none"))
    lines += ["", "Before the first key: %d calls (%s)." % (
        calls["startup_total"],
        ", ".join("%s × %d" % (name, n) for name, n in calls["startup_calls"].items()))]
    if "floor_total" in calls:
        lines += ["The start-up floor makes %d calls in all, exit included (%s)." % (
            calls["floor_total"],
            ", ".join("%s × %d" % (name, n) for name, n in calls["floor_calls"].items()))]
    lines += ["", "`strace -c -f` of the whole session (calls and errors; its times are "
              "strace's own and are left out):", "",
              "| system call | calls | errors |", "|---|---|---|"]
    for row in calls["summary"]:
        lines.append("| %s | %d | %s |" % (row["syscall"], row["calls"], row["errors"] or ""))
    return lines


def per_key_excess(calls):
    """Calls per key beyond one read, one write and one window-size query, for plain keys."""
    excess = {}
    for label in PLAIN_STEPS:
        row = calls["per_step"].get(label)
        if not row:
            continue
        extra = row["waits"] + sum(row["other"].values())
        extra += max(0, row["reads"] - row["keys"]) + max(0, row["writes"] - row["keys"])
        extra += max(0, row["window_size_queries"] - row["keys"])
        excess[label] = extra / row["keys"]
    return excess


def targets(pty, calls):
    lines = ["| target | measured | verdict |", "|---|---|---|"]
    for key, title in (("echo_plain", "plain letter"), ("echo_two_byte", "two-byte letter")):
        if key not in pty:
            continue
        s = series_stats(pty[key])
        share50 = s["program_p50"] - s["floor_p50"]
        share99 = s["program_p99"] - s["floor_p99"]
        ratio = s["program_p50"] / s["floor_p50"]
        lines.append("| echo, %s: program's share at p50 ≤ %.0f µs | %s (%s against %s) | %s |" % (
            title, ECHO_SHARE_P50_US, fmt_signed_us(share50), fmt_us(s["program_p50"]),
            fmt_us(s["floor_p50"]), verdict(share50 <= ECHO_SHARE_P50_US)))
        lines.append("| echo, %s: program's share at p99 ≤ %.0f µs | %s (%s against %s) | %s |" % (
            title, ECHO_SHARE_P99_US, fmt_signed_us(share99), fmt_us(s["program_p99"]),
            fmt_us(s["floor_p99"]), verdict(share99 <= ECHO_SHARE_P99_US)))
        lines.append("| echo, %s: ratio to the floor at p50 ≤ %.2f | %.2f | %s |" % (
            title, ECHO_RATIO_P50, ratio, verdict(ratio <= ECHO_RATIO_P50)))
    if "escape" in pty:
        s = series_stats(pty["escape"])
        for label in ("p50", "p99"):
            value = s["program_" + label] / 1000.0
            lines.append("| lone Esc acts within %.0f ms + 1 ms, at %s | %.2f ms (floor, the same "
                         "50 ms wait: %.2f ms) | %s |" % (
                             ESC_WAIT_MS, label, value, s["floor_" + label] / 1000.0,
                             verdict(value <= ESC_LIMIT_MS)))
        lines.append("| lone Esc: program's share beyond the floor's own 50 ms wait | %s at p50, "
                     "%s at p99 | (no target) |" % (
                         fmt_signed_us(s["program_p50"] - s["floor_p50"]),
                         fmt_signed_us(s["program_p99"] - s["floor_p99"])))
    if "cursor_key" in pty:
        s = series_stats(pty["cursor_key"])
        lines.append("| a complete sequence acts with no wait: no cursor-key sample near the 50 ms "
                     "wait | slowest of %d: %s (p50 %s, ratio %.2f to the floor) | %s |" % (
                         s["n"], fmt_us(s["program_max"]), fmt_us(s["program_p50"]),
                         s["program_p50"] / s["floor_p50"],
                         verdict(s["program_max"] < ESC_WAIT_MS * 1000.0)))
    if "startup" in pty:
        s = series_stats(pty["startup"])
        ratio = s["program_p50"] / s["floor_p50"]
        lines.append("| start-up to the first prompt ≤ %.1f × the floor's (p50) | %.2f (%s "
                     "against %s) | %s |" % (START_RATIO, ratio, fmt_us(s["program_p50"]),
                                            fmt_us(s["floor_p50"]), verdict(ratio <= START_RATIO)))
    memory = pty.get("memory_kib", {})
    if memory.get("program") and memory.get("start_floor"):
        above = median(memory["program"]) - median(memory["start_floor"])
        lines.append("| peak resident memory ≤ the floor's + 1 MiB | %+d KiB (%d against %d KiB, "
                     "medians) | %s |" % (above, median(memory["program"]),
                                          median(memory["start_floor"]),
                                          verdict(above <= MEMORY_ABOVE_FLOOR_KIB)))
    if calls:
        table = calls["table_file"]
        lines.append("| table file read in the fewest 128-byte blocks | %d reads, fewest %d | %s |"
                     % (table["reads"], table["fewest_reads_in_128_byte_blocks"],
                        verdict(table["reads"] == table["fewest_reads_in_128_byte_blocks"])))
        writes_ok = all(row["writes"] <= row["keys"] for label, row in calls["per_step"].items()
                        if label in PLAIN_STEPS + ("lone Esc", "cursor key + letter"))
        lines.append("| one write per echo | %s | %s |" % (
            "; ".join("%s: keys %d, writes %d" % (label, row["keys"], row["writes"])
                      for label, row in calls["per_step"].items() if label in PLAIN_STEPS),
            verdict(writes_ok)))
        excess = per_key_excess(calls)
        lines.append("| nothing per key beyond one read, one write and at most one window-size "
                     "query | %s | %s |" % (
                         "; ".join("%s: %s extra per key" % (label, ("%.1f" % n).rstrip("0")
                                                               .rstrip("."))
                                   for label, n in excess.items()),
                         verdict(all(n == 0 for n in excess.values()))))
    return lines


# --- The plot ---------------------------------------------------------------------

def svg_plot(pty, path):
    """How often the echo takes longer than x, program beside floor, both axes logarithmic:
    the median sits at 0.5 and p99 at 0.01, so the tail is as visible as the bulk."""
    curves = []
    palette = {"echo_plain": "#1f5fa8", "echo_two_byte": "#b8451f"}
    names = {"echo_plain": "plain letter", "echo_two_byte": "two-byte letter"}
    for key in ("echo_plain", "echo_two_byte"):
        if key in pty:
            curves.append(("program, " + names[key], palette[key], "", pty[key]["program"]))
            curves.append(("floor, " + names[key], palette[key], "5,4", pty[key]["floor"]))
    if not curves:
        return
    width, height = 640, 380
    left, right, top, bottom = 56, 18, 34, 46
    all_us = [us(v) for _, _, _, values in curves for v in values]
    low = 10 ** math.floor(math.log10(max(min(all_us), 1.0)))
    high = 10 ** math.ceil(math.log10(max(all_us)))
    samples = min(len(values) for _, _, _, values in curves)
    floor_fraction = 1.0 / samples  # the slowest sample alone
    plot_w, plot_h = width - left - right, height - top - bottom

    def x_of(value):
        return left + plot_w * (math.log10(value) - math.log10(low)) / (
            math.log10(high) - math.log10(low))

    def y_of(fraction):
        fraction = max(fraction, floor_fraction)
        return top + plot_h * (-math.log10(fraction)) / (-math.log10(floor_fraction))

    def dashed(dash):
        return ' stroke-dasharray="%s"' % dash if dash else ""

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d" font-family="sans-serif" font-size="12">' % (
               width, height, width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="20" font-size="14">Key to echo through a pseudo-terminal: '
           'program against floor, %d samples each</text>' % (left, samples)]
    decade = low
    while decade <= high * 1.0001:
        for step in range(1, 10):
            value = decade * step
            if value > high * 1.0001:
                break
            x = x_of(value)
            major = step == 1
            out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="%s"/>' % (
                x, top, x, top + plot_h, "#bbbbbb" if major else "#eeeeee"))
            if major:
                label = ("%g µs" % value) if value < 1000 else ("%g ms" % (value / 1000))
                out.append('<text x="%.1f" y="%d" text-anchor="middle">%s</text>' % (
                    x, top + plot_h + 16, label))
        decade *= 10
    fraction, labels = 1.0, {1.0: "all", 0.1: "p90", 0.01: "p99", 0.001: "p99.9"}
    while fraction >= floor_fraction * 0.999:
        y = y_of(fraction)
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#bbbbbb"/>' % (
            left, y, left + plot_w, y))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%s</text>' % (
            left - 6, y + 4, labels.get(round(fraction, 6), "%g" % fraction)))
        fraction /= 10
    out.append('<text x="%d" y="%.1f" text-anchor="end">slowest</text>' % (
        left - 6, y_of(floor_fraction) + 4))
    y = y_of(0.5)
    out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#bbbbbb" '
               'stroke-dasharray="2,3"/>' % (left, y, left + plot_w, y))
    out.append('<text x="%d" y="%.1f" text-anchor="end">p50</text>' % (left - 6, y + 4))
    out.append('<text x="%d" y="%d" text-anchor="middle">latency x, from the key written to '
               'its whole echo read</text>' % (left + plot_w // 2, height - 8))
    out.append('<text x="14" y="%d" transform="rotate(-90 14 %d)" text-anchor="middle">'
               'share of samples slower than x</text>' % (top + plot_h // 2, top + plot_h // 2))
    for index, (label, colour, dash, values) in enumerate(curves):
        ordered = sorted(us(v) for v in values)
        n = len(ordered)
        points = ["%.1f,%.1f" % (x_of(ordered[0]), y_of(1.0))]
        for i, value in enumerate(ordered):
            points.append("%.1f,%.1f" % (x_of(value), y_of((n - i) / n)))
            points.append("%.1f,%.1f" % (x_of(value), y_of((n - i - 1) / n)))
        out.append('<polyline fill="none" stroke="%s" stroke-width="1.6"%s points="%s"/>' % (
            colour, dashed(dash), " ".join(points)))
        ly = top + plot_h - 12 - 16 * (len(curves) - 1 - index)
        lx = left + 12
        out.append('<rect x="%d" y="%d" width="180" height="16" fill="white"/>' % (lx - 4, ly - 12))
        out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="1.6"%s/>' % (
            lx, ly - 4, lx + 26, ly - 4, colour, dashed(dash)))
        out.append('<text x="%d" y="%d">%s</text>' % (lx + 32, ly, label))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


# --- The document -----------------------------------------------------------------

def block(args, core, pty, calls):
    m = machine(args.build, core)
    core_lines, repetitions = core_figures(core)
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    lines = [BEGIN, "",
             "### This run", "",
             "- Command: `%s` (the whole run took %.0f s)" % (args.command, args.seconds),
             "- Machine: %s cores (`nproc`), %s (`/proc/cpuinfo`, %s MHz as Google Benchmark "
             "reads it), Linux %s; %s" % (m["nproc"], m["cpu"], m["mhz"], m["kernel"], stamp),
             "- Build: %s, %s `%s`; Google Benchmark library built as %s" % (
                 m["compiler"], m["build_type"], m["flags"], m["benchmark_library"]),
             "- Load average (1, 5, 15 min) at the start: %s; at the end: %s. Other sessions "
             "share this machine: a load above 0 is their builds and tests." % (
                 m["load_before"] or "unknown", " ".join(m["load_after"])),
             "- Terminal samples: %d per benchmark for program and floor alike (%d for Esc), "
             "after %d warm-up rounds; program and floor alternate, their order swapped every "
             "round" % (pty["samples"], pty["esc_samples"], pty["warmup"]),
             "",
             "### Targets", ""] + targets(pty, calls) + [
             "",
             "### Terminal latency, program beside floor", "",
             "The floor of the key benchmarks is `vigenere_echo_floor` (one read, one write per "
             "key; a lone ESC waits the same 50 ms first); the floor of start-up and session is "
             "`vigenere_start_floor` (opens the terminal, writes the first prompt's line, exits).",
             ""] + terminal_table(pty) + [
             "",
             "![Key-to-echo latency, program and floor](echo-latency.svg)",
             "",
             "### Peak resident memory", "",
             "Read from `/proc/PID/status` (VmHWM) at each process's exit, stopped there under "
             "ptrace: the rusage of a child would also count the harness's pages from before "
             "the exec.", ""] + memory_figures(pty) + [
             "",
             "### Core, beside its floors", "",
             "Median real time of %d repetitions (Google Benchmark, repetitions interleaved at "
             "random)." % repetitions, ""] + core_lines + [
             "",
             "### System calls of one scripted session", ""] + (
                 syscall_figures(calls) if calls else ["(not run)"]) + ["", END]
    return "\n".join(lines)


def write_document(path, text):
    try:
        with open(path) as f:
            current = f.read()
    except FileNotFoundError:
        current = "# Performance\n\n" + BEGIN + "\n" + END + "\n"
    pattern = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END), re.S)
    if not pattern.search(current):
        current = current.rstrip("\n") + "\n\n" + BEGIN + "\n" + END + "\n"
    with open(path, "w") as f:
        f.write(pattern.sub(lambda _: text, current, count=1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--core", required=True)
    parser.add_argument("--pty", required=True)
    parser.add_argument("--syscalls")
    parser.add_argument("--build", required=True, help="the build folder, for the compiler")
    parser.add_argument("--command", required=True, help="the command that made this run")
    parser.add_argument("--seconds", type=float, default=0.0)
    parser.add_argument("--doc", required=True)
    parser.add_argument("--svg", required=True)
    args = parser.parse_args()
    with open(args.core) as f:
        core = json.load(f)
    with open(args.pty) as f:
        pty = json.load(f)
    calls = None
    if args.syscalls:
        with open(args.syscalls) as f:
            calls = json.load(f)
    write_document(args.doc, block(args, core, pty, calls))
    svg_plot(pty, args.svg)
    print("\n".join(targets(pty, calls)))


if __name__ == "__main__":
    main()
