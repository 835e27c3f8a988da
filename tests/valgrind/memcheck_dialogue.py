#!/usr/bin/env python3
"""Memcheck over whole scripted dialogues, each in a pseudo-terminal of its own.

Usage: memcheck_dialogue.py PROGRAM

The program reads /dev/tty, so every run gets a new session on a new
pseudo-terminal (the harness of the end-to-end tests), with valgrind in front
of the program. Each case must end with its own exit status, memcheck must
report no error at all, and no heap block may be left at exit, not even a
reachable one. Prints one line per case and exits 1 if any case fails.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402
from harness import PtyRun, make_workdir  # noqa: E402
from job_control import write_script  # noqa: E402

PLAINTEXT_PROMPT = "Adja meg a kódolandó szöveget!".encode()
KEY_PROMPT = "Adja meg a kulcsszöveget!".encode()
CIPHER_HEADING = "A kódolt szöveg:".encode()
# Under valgrind the program runs many times slower than usual.
SLOW = 60.0


def whole_dialogue(run):
    run.expect(PLAINTEXT_PROMPT, SLOW)
    run.send("xyz")
    run.expect(b"xyz", SLOW)
    run.send("\x1b")  # Esc: after its wait the line is cleared
    run.expect(b"\b \b" * 3, SLOW)
    run.send("Árvíztűrő\x7f\x7frő tükörfúrógép\x1b[D\x1bOP\x01")
    run.expect(b"\b \b", SLOW)
    run.resize(25, 40)
    run.send("alma \x06\x04 fa\r")
    run.expect(KEY_PROMPT, SLOW)
    run.send("kulcs\r")
    run.expect(CIPHER_HEADING, SLOW)
    run.send("\x06\r")  # the final line recalls the key
    return 0


def latin2_dialogue(run):
    # The locale is made below; the C library allocates while it loads it
    # and builds iconv's converters, and must have given it all back.
    run.expect(PLAINTEXT_PROMPT.decode().encode("iso-8859-2"), SLOW)
    run.send("árvíztűrő\r".encode("iso-8859-2"))
    run.expect(KEY_PROMPT.decode().encode("iso-8859-2"), SLOW)
    run.send("kulcs\r")
    run.expect(CIPHER_HEADING.decode().encode("iso-8859-2"), SLOW)
    run.send("\r")
    return 0


def break_key(run):
    run.expect(PLAINTEXT_PROMPT, SLOW)
    run.send("alma\r")
    run.expect(KEY_PROMPT, SLOW)
    run.send("ku\x03")
    run.expect(b"^C\r\n", SLOW)
    return 255


def termination_signal(run):
    run.expect(PLAINTEXT_PROMPT, SLOW)
    run.send("al")
    run.expect(b"al", SLOW)
    run.signal(signal.SIGTERM)
    return 255


def paste(run):
    run.expect(PLAINTEXT_PROMPT, SLOW)
    data = b"x" * 3000 + b"\rkulcs\rvege\r"
    while data:
        data = data[os.write(run.master, data[:512]):]
        run.read_available()
    return 0


def missing_table(run):
    return 2


def lost_terminal(run):
    run.expect(PLAINTEXT_PROMPT, SLOW)
    run.send("al")
    run.expect(b"al", SLOW)
    os.close(run.master)
    return 255


LATIN2 = "hu_HU.ISO-8859-2"

CASES = [
    ("whole dialogue: edits, Hungarian letters, keys, recall, resize", whole_dialogue, True),
    ("whole dialogue in a Latin-2 locale", latin2_dialogue, True),
    ("break key at the key prompt", break_key, True),
    ("SIGTERM at the first prompt", termination_signal, True),
    ("paste of 3000 characters and two lines typed ahead", paste, True),
    ("no table file", missing_table, False),
    ("terminal closed while typing", lost_terminal, True),
]


def reap(run, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pid, status = os.waitpid(run.proc.pid, os.WNOHANG)
        if pid:
            run.proc.returncode = os.waitstatus_to_exitcode(status)
            return run.proc.returncode
        try:
            run.read_available(0.05)
        except (OSError, ValueError):
            time.sleep(0.05)  # the master is closed
    raise AssertionError("the program did not end")


def memcheck_verdict(log):
    problems = []
    if "ERROR SUMMARY: 0 errors from 0 contexts" not in log:
        problems.append("memcheck errors")
    if ("All heap blocks were freed -- no leaks are possible" not in log
            and "in use at exit: 0 bytes in 0 blocks" not in log):
        problems.append("heap blocks left at exit")
    return problems


def main():
    program = os.path.abspath(sys.argv[1])
    harness.SHIPPED_TABLE = os.path.join(ROOT, "vtabla.dat")
    valgrind = shutil.which("valgrind")
    if not valgrind:
        print("valgrind is not installed")
        return 1
    failures = 0
    locales = tempfile.mkdtemp(prefix="vigenere-memcheck-locales-")
    subprocess.run(["localedef", "-i", "hu_HU", "-f", "ISO-8859-2",
                    os.path.join(locales, LATIN2)], capture_output=True)
    for name, script, with_table in CASES:
        env = None
        if script is latin2_dialogue:
            env = {k: v for k, v in os.environ.items() if k != "LANG" and not k.startswith("LC_")}
            env.update(LOCPATH=locales, LC_ALL=LATIN2)
        workdir = make_workdir(table=with_table)
        log_path = os.path.join(workdir, ".memcheck.log")
        wrapper = write_script(os.path.join(workdir, ".memcheck"), [
            "exec %s --tool=memcheck --leak-check=full --show-leak-kinds=all "
            "--errors-for-leak-kinds=all --track-origins=yes --error-exitcode=99 "
            "--log-file=%s %s" % (valgrind, log_path, program)])
        run = PtyRun(workdir, program=wrapper, env=env)
        problems = []
        try:
            expected = script(run)
            status = reap(run, SLOW)
            if status != expected:
                problems.append("exit status %d, not %d" % (status, expected))
            with open(log_path) as f:
                log = f.read()
            problems += memcheck_verdict(log)
            summary = [line.split("== ", 1)[-1] for line in log.splitlines()
                       if "ERROR SUMMARY" in line or "in use at exit" in line]
        except AssertionError as error:
            problems.append(str(error)[:200])
            summary = []
        finally:
            run.close()
        verdict = "ok" if not problems else "FAIL: " + "; ".join(problems)
        print("%-62s status %-4s %s | %s" % (name, run.proc.returncode, verdict, "; ".join(summary)))
        failures += bool(problems)
        if not problems:
            shutil.rmtree(workdir, ignore_errors=True)
        else:
            print("  log kept in", log_path)
    shutil.rmtree(locales, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
