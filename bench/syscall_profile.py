#!/usr/bin/env python3
"""System calls of one scripted session of the program, under strace.

The same session runs twice in a pseudo-terminal of its own: once under
`strace -c -f` for the totals, once under `strace -f` for the calls in order.
Every key is sent only after the echo of the one before has arrived, so each
read of the terminal brings exactly one step of the script, and the calls
from that read up to the next one are what that step cost. The table file's
reads are picked out by its descriptor.

Writes a JSON file that bench/report.py turns into the document's tables.
Standard library only.
"""

import argparse
import collections
import fcntl
import json
import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time

DEADLINE = 20.0  # strace slows the program down; this is still far beyond any step

CLEAR = b"\x1b[H\x1b[2J"
FIRST_PROMPT = "Adja meg a kódolandó szöveget!\r\n".encode()
KEY_PROMPT = "Adja meg a kulcsszöveget!\r\n".encode()
RESULT_END = re.compile("A kódolt szöveg:\r\n[^\r]*\r\n$".encode())
ERASE = b"\b \b"

# Letters that the console takes as another glyph of the same letter.
ECHOED_AS = {"ő": "ô", "Ő": "ô", "ű": "û", "Ű": "û", "Á": "á", "Í": "í", "Ó": "ó", "Ú": "ú"}


def character_steps(text):
    steps = []
    for ch in text:
        label = "one-byte character" if ord(ch) < 0x80 else "two-byte character"
        steps.append((label, 1, ch.encode(), ECHOED_AS.get(ch, ch).encode()))
    return steps


def session_script():
    """(label, keys, bytes sent, echo expected or a pattern the output must end with)."""
    steps = character_steps("Árvíztűrő tükörfúrógép")
    steps.append(("Backspace", 1, b"\x7f", ERASE))
    steps.append(("lone Esc", 1, b"\x1b", ERASE * 21))  # the line held 21 characters
    steps.append(("cursor key + letter", 2, b"\x1b[AT", b"T"))
    steps += character_steps("itkos üzenet")
    steps.append(("Enter + prompt line", 1, b"\r", b"\r\n" + KEY_PROMPT))
    steps += character_steps("kulcs")
    steps.append(("Enter + four result lines", 1, b"\r", RESULT_END))
    steps.append(("final Enter", 1, b"\r", b"\r\n"))
    return steps


class Terminal:
    """A pseudo-terminal whose slave is the controlling terminal of a new session."""

    def __init__(self, argv, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

        def become_session_leader():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(argv, cwd=cwd, stdin=slave, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, preexec_fn=become_session_leader,
                                     close_fds=True)
        os.close(slave)
        self.output = b""

    def expect(self, expected):
        end = time.monotonic() + DEADLINE
        start = len(self.output)
        while True:
            got = self.output[start:]
            if isinstance(expected, bytes) and got == expected:
                return
            if isinstance(expected, bytes) and len(got) > len(expected):
                raise SystemExit("unexpected output %r, expected %r" % (got, expected))
            if not isinstance(expected, bytes) and expected.search(got):
                return
            left = end - time.monotonic()
            if left <= 0:
                raise SystemExit("timed out; got %r, expected %r" % (got, expected))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.output += os.read(self.master, 65536)
                except OSError:
                    raise SystemExit("the terminal closed; got %r" % got)

    def send(self, data):
        os.write(self.master, data)

    def finish(self):
        status = self.proc.wait(timeout=DEADLINE)
        stderr = self.proc.stderr.read()
        self.proc.stdout.close()
        self.proc.stderr.close()
        os.close(self.master)
        if status != 0:
            raise SystemExit("the session ended with status %d: %s" % (status, stderr.decode()))


def run_session(argv, cwd):
    terminal = Terminal(argv, cwd)
    terminal.expect(CLEAR + FIRST_PROMPT)
    for _, _, sent, expected in session_script():
        terminal.send(sent)
        terminal.expect(expected)
    terminal.finish()


def floor_calls(floor, workdir):
    """Every call of the start-up floor: what any program pays to be loaded and write a line."""
    trace_file = os.path.join(workdir, "floor-trace.txt")
    terminal = Terminal(["strace", "-f", "-qq", "-e", "signal=none", "-o", trace_file, floor],
                        workdir)
    terminal.expect(FIRST_PROMPT)  # the terminal's own output processing made the CR
    terminal.finish()
    calls = parse_trace(trace_file)
    return dict(collections.Counter(name for name, _, _ in calls).most_common()), len(calls)


def parse_summary(path):
    """The rows of strace -c: system call, calls, errors."""
    rows = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) < 5 or not fields[0][0].isdigit() or fields[-1] == "total":
                continue
            errors = int(fields[4]) if len(fields) == 6 else 0
            rows.append({"syscall": fields[-1], "calls": int(fields[3]), "errors": errors})
    return rows


CALL = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)")


def parse_trace(path):
    calls = []
    with open(path) as f:
        for line in f:
            match = CALL.match(line)
            if match:
                name, args, result = match.groups()
                calls.append((name, args, int(result) if result != "?" else None))
    return calls


def first_open(calls, name):
    """The descriptor and the index of the call that opened the file."""
    for index, (call, args, result) in enumerate(calls):
        if call in ("openat", "open") and '"%s"' % name in args:
            return result, index
    raise SystemExit("%s was never opened" % name)


def fd_of(args):
    return int(args.split(",", 1)[0])


def analyse(calls):
    # The loader reads the shared libraries through the same descriptor
    # numbers before the program opens anything: only later calls count.
    tty, tty_opened = first_open(calls, "/dev/tty")
    table, table_opened = first_open(calls, "vtabla.dat")
    table_closed = next(i for i, (name, args, _) in enumerate(calls)
                        if i > table_opened and name == "close" and fd_of(args) == table)

    table_reads = [(args, result) for name, args, result in calls[table_opened:table_closed]
                   if name == "read" and fd_of(args) == table]
    requested = sorted({int(args.rsplit(",", 1)[1]) for args, _ in table_reads})
    got = [result for _, result in table_reads]
    table_size = sum(got)

    key_reads = [i for i, (name, args, _) in enumerate(calls)
                 if i > tty_opened and name == "read" and fd_of(args) == tty]
    startup = collections.Counter(name for name, _, _ in calls[:key_reads[0]])

    script = session_script()
    if len(key_reads) != len(script):
        raise SystemExit("%d reads of the terminal for %d steps" % (len(key_reads), len(script)))
    per_label = collections.OrderedDict()
    for step, (label, keys, _, _) in enumerate(script):
        begin = key_reads[step]
        end = key_reads[step + 1] if step + 1 < len(script) else len(calls)
        segment = calls[begin:end]
        row = per_label.setdefault(label, {"steps": 0, "keys": 0, "reads": 0, "writes": 0,
                                           "window_size_queries": 0, "waits": 0, "other": {}})
        row["steps"] += 1
        row["keys"] += keys
        for name, args, _ in segment:
            if name == "read" and fd_of(args) == tty:
                row["reads"] += 1
            elif name == "write" and fd_of(args) == tty:
                row["writes"] += 1
            elif name == "ioctl" and "TIOCGWINSZ" in args:
                row["window_size_queries"] += 1
            elif name in ("poll", "ppoll"):
                row["waits"] += 1
            else:
                row["other"][name] = row["other"].get(name, 0) + 1

    tty_writes = [(args, result) for i, (name, args, result) in enumerate(calls)
                  if i > tty_opened and name == "write" and fd_of(args) == tty]
    return {
        "table_file": {
            "reads": len(table_reads),
            "bytes_asked_per_read": requested,
            "bytes_got": got,
            "file_size": table_size,
            "fewest_reads_in_128_byte_blocks": -(-table_size // 128),
        },
        "startup_calls": dict(startup.most_common()),
        "startup_total": sum(startup.values()),
        "per_step": per_label,
        "terminal_writes": len(tty_writes),
        "total_calls": len(calls),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--table", default=os.path.join(here, "..", "vtabla.dat"))
    parser.add_argument("--start-floor", help="the start-up floor, to count its calls too")
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    program = os.path.abspath(options.program)

    workdir = tempfile.mkdtemp(prefix="vigenere-strace-")
    try:
        shutil.copyfile(options.table, os.path.join(workdir, "vtabla.dat"))
        summary_file = os.path.join(workdir, "summary.txt")
        trace_file = os.path.join(workdir, "trace.txt")
        run_session(["strace", "-c", "-f", "-o", summary_file, program], workdir)
        run_session(["strace", "-f", "-qq", "-e", "signal=none", "-s", "64", "-o", trace_file,
                     program], workdir)
        result = analyse(parse_trace(trace_file))
        result["summary"] = parse_summary(summary_file)
        with open(summary_file) as f:
            result["summary_text"] = f.read()
        if options.start_floor:
            result["floor_calls"], result["floor_total"] = floor_calls(
                os.path.abspath(options.start_floor), workdir)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    with open(options.out, "w") as f:
        json.dump(result, f, indent=1, ensure_ascii=False)
    print("system calls: %d in the session, %d before the first key; table file read %d times"
          % (result["total_calls"], result["startup_total"], result["table_file"]["reads"]))
    if "floor_total" in result:
        print("  the start-up floor makes %d calls in all" % result["floor_total"])
    for label, row in result["per_step"].items():
        print("  %-26s keys %3d  reads %3d  writes %3d  window-size %3d  waits %d  other %s"
              % (label, row["keys"], row["reads"], row["writes"], row["window_size_queries"],
                 row["waits"], row["other"] or "-"))


if __name__ == "__main__":
    main()
