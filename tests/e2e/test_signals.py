"""Signals from outside, a resized window and a large paste, end to end.

SIGTERM, SIGHUP and SIGQUIT end the program with 255 and no report line at any
prompt and during the table load; SIGTSTP stops it with the terminal restored
and SIGCONT brings raw mode back; a resize keeps the line and the next writes
use the new width; a paste keeps 126 characters of its first line and hands
what follows that line's end to the next prompt. After every ending the
terminal settings equal those before the program started.
"""

import os
import re
import select
import shutil
import signal
import termios
import time
import unittest

from harness import (ANNOUNCEMENT, AT_FINAL_PROMPT, CIPHER_HEADING, KEY_PROMPT,
                     PLAINTEXT_PROMPT, PtyRun, TmuxRun, file_position, line, make_workdir,
                     reading_file, type_partly, wait_until, window_size, written)
from job_control import Job, is_raw, process_state, write_script


# Sparse table files (no CR in them, read 128 bytes at a time) that keep the
# loader busy and cost no disk: one that an interrupted load never gets through
# (minutes of reading), and one whose load lasts far longer than a signal takes
# to arrive, yet ends soon after it is let go on.
ENDLESS_TABLE_SIZE = 16 << 30
SLOW_TABLE_SIZE = 32 << 20


def vigenere(text, key):
    """The ciphertext under the shipped tabula recta."""
    return "".join(chr(0x41 + (ord(t) + ord(key[i % len(key)]) - 2 * 0x41) % 26)
                   for i, t in enumerate(text))


def wait_syscall_argument(pid, index):
    """An argument of the system call the process waits in (from 0), once it waits in one."""
    def argument():
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
        return fields[1 + index] if len(fields) > 1 + index and fields[0] != "-1" else None
    return wait_until(argument)


def send_all(run, data, timeout=10.0):
    """Writes a large input while reading the echo, so neither side can block the other."""
    view = memoryview(data)
    end = time.monotonic() + timeout
    while view:
        if time.monotonic() > end:
            raise AssertionError("the program stopped taking input")
        readable, writable, _ = select.select([run.master], [run.master], [], 0.1)
        if readable:
            run.read_available()
        if writable:
            view = view[os.write(run.master, view[:512]):]


class TerminationSignals(unittest.TestCase):

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def test_at_every_prompt(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            for stage in ("plaintext", "key", "final"):
                with self.subTest(signal=number.name, stage=stage):
                    run = PtyRun(self.workdir)
                    try:
                        type_partly(run, stage)
                        shown = len(run.output)
                        run.signal(number)
                        self.assertEqual(run.wait(), 255)
                        self.assertEqual(run.stdout, b"")
                        self.assertEqual(run.output[shown:], b"", "nothing more is written")
                        self.assertEqual(run.stty_now(), run.stty_before)
                    finally:
                        run.close()

    def test_crash_signals_restore_and_take_their_default_action(self):
        # No core files from these deliberate crashes.
        program = write_script(os.path.join(self.workdir, ".no-core"),
                               ["ulimit -c 0", "exec " + os.environ["VIGENERE_BIN"]])
        # Crashes, and signals nobody sends the program on purpose whose default ends it.
        for number in (signal.SIGSEGV, signal.SIGBUS, signal.SIGABRT, signal.SIGFPE,
                       signal.SIGUSR1, signal.SIGALRM, signal.SIGXCPU, signal.SIGPROF):
            with self.subTest(signal=number.name):
                run = PtyRun(self.workdir, program=program)
                try:
                    type_partly(run, "key")
                    run.signal(number)
                    self.assertEqual(run.wait(), -number)
                    self.assertEqual(run.stdout, b"")
                    self.assertEqual(run.stty_now(), run.stty_before)
                finally:
                    run.close()

    def test_during_the_table_load(self):
        with open(os.path.join(self.workdir, "vtabla.dat"), "wb") as table:
            table.truncate(ENDLESS_TABLE_SIZE)
        # SIGINT too: while the file is read it is the interrupt request, not the break key.
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGINT):
            with self.subTest(signal=number.name):
                run = PtyRun(self.workdir)
                try:
                    self.assertTrue(wait_until(lambda: reading_file(run.proc.pid, "vtabla.dat")))
                    run.signal(number)
                    self.assertEqual(run.wait(), 255)
                    self.assertEqual(run.stdout, b"")
                    self.assertNotIn(PLAINTEXT_PROMPT.encode(), run.output)
                    self.assertNotIn(b"^C", run.output)
                    self.assertEqual(run.stty_now(), run.stty_before)
                finally:
                    run.close()


class InterruptDuringTheLoad(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        with open(os.path.join(self.workdir, "vtabla.dat"), "wb") as table:
            table.truncate(ENDLESS_TABLE_SIZE)

    def test_keys_typed_before_it_never_reach_the_shell(self):
        # What was typed as the plaintext would otherwise be read by the shell.
        run = PtyRun(self.workdir)
        try:
            self.assertTrue(wait_until(lambda: reading_file(run.proc.pid, "vtabla.dat")))
            run.send("titok\r")
            self.assertTrue(wait_until(lambda: run.typed_ahead_left() == 6))
            run.send("\x03")
            self.assertEqual(run.wait(), 255)
            self.assertEqual(run.typed_ahead_left(), 0)
            self.assertNotIn(b"^C", run.output)
            self.assertEqual(run.stty_now(), run.stty_before)
        finally:
            run.close()


class StopAndContinue(unittest.TestCase):
    """SIGTSTP and SIGCONT sent from outside to the program as a foreground job."""

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def start(self):
        self.job = Job(self.workdir, os.environ["VIGENERE_BIN"])
        self.run = PtyRun(self.workdir, program=self.job.script)
        self.addCleanup(self.run.close)
        self.pid = self.job.pid()

    def stop_and_continue(self, times, stop_within=10.0):
        os.kill(self.pid, signal.SIGTSTP)
        self.job.wait_event("stopped %d" % signal.SIGTSTP, count=times, timeout=stop_within)
        self.assertEqual(process_state(self.pid), "T")
        # While it is stopped the terminal is as the program found it.
        self.assertEqual(self.run.stty_now(), self.run.stty_before)
        os.kill(self.pid, signal.SIGCONT)
        self.job.wait_event("continued", count=times)
        self.assertTrue(wait_until(lambda: is_raw(self.run.settings_now())),
                        "raw mode did not come back after SIGCONT")

    def finish(self, plaintext, key, rest=None):
        """Types the rest of the key (all of it unless told) and Enter, and ends the dialogue."""
        self.run.send((key if rest is None else rest) + "\r")
        normalized = plaintext.upper()
        self.run.expect(line(ANNOUNCEMENT, 80) + line(normalized, 80) + line(CIPHER_HEADING, 80)
                        + line(vigenere(normalized, key.upper()), 80))
        self.run.send("\r")
        self.assertEqual(self.run.wait(), 0)
        self.assertEqual(self.run.stty_now(), self.run.stty_before)

    def test_stop_at_prompts_keeps_the_line(self):
        self.start()
        self.run.expect(line(PLAINTEXT_PROMPT))
        self.run.exchange("alma", "alma")
        self.stop_and_continue(1)
        self.run.send("fa\r")
        self.run.expect(line(KEY_PROMPT))
        self.run.exchange("ku", "ku")
        self.stop_and_continue(2)
        self.finish("almafa", "kulcs", rest="lcs")

    def test_continue_without_a_stop_changes_nothing(self):
        self.start()
        self.run.expect(line(PLAINTEXT_PROMPT))
        self.run.exchange("al", "al")
        # A process that is not stopped reports no continue; it only takes the signal.
        os.kill(self.pid, signal.SIGCONT)
        self.run.send("ma\r")
        self.run.expect(KEY_PROMPT.encode())
        self.assertTrue(is_raw(self.run.settings_now()))
        self.finish("alma", "kulcs")

    def test_stop_during_the_table_load_takes_effect_at_once(self):
        # No key read is waiting when it comes: the process stops in the middle
        # of the load, long before the first prompt.
        with open(os.path.join(self.workdir, "vtabla.dat"), "wb") as table:
            table.truncate(SLOW_TABLE_SIZE)
        self.start()
        self.assertTrue(wait_until(lambda: reading_file(self.pid, "vtabla.dat")))
        os.kill(self.pid, signal.SIGTSTP)
        self.job.wait_event("stopped %d" % signal.SIGTSTP)
        # Stopped inside the load: the table is still open and not read to its end.
        # A stop put off to the first key wait would come with the table closed.
        position = file_position(self.pid, "vtabla.dat")
        self.assertIsNotNone(position, "the load was over before the stop took effect")
        self.assertLess(position, SLOW_TABLE_SIZE)
        self.run.read_available(0.05)
        self.assertNotIn(PLAINTEXT_PROMPT.encode(), self.run.output)
        self.assertEqual(self.run.stty_now(), self.run.stty_before)
        os.kill(self.pid, signal.SIGCONT)
        self.job.wait_event("continued")
        # Raw mode is back before the program writes again: the prompt goes out
        # as without a stop, not through the output processing the shell left
        # (which turned its LF into CR LF).
        self.run.expect(re.compile(re.escape(PLAINTEXT_PROMPT.encode()) + rb"\r*\n"), timeout=60)
        prompt = self.run.output[self.run.output.index(PLAINTEXT_PROMPT.encode()):]
        self.assertTrue(prompt.startswith(line(PLAINTEXT_PROMPT)), prompt)
        self.assertTrue(wait_until(lambda: is_raw(self.run.settings_now())),
                        "raw mode did not come back")
        self.run.send("alma\rkulcs\r")
        self.run.expect(AT_FINAL_PROMPT)
        self.run.send("\r")
        self.assertEqual(self.run.wait(), 0)
        self.assertEqual(self.run.stty_now(), self.run.stty_before)

    def test_a_termination_signal_in_the_background_still_ends_it(self):
        # It must not stop for good trying to change the settings from the
        # background; and the terminal belongs to the group now in the
        # foreground, whose own mode (set here as that job would) must stay.
        self.start()
        self.run.expect(PLAINTEXT_PROMPT.encode())
        self.job.to_background()
        settings = self.run.settings_now()
        settings[3] |= termios.ECHO
        settings[6][termios.VMIN] = 3
        termios.tcsetattr(self.run.slave, termios.TCSANOW, settings)
        foreground_mode = self.run.stty_now()
        os.kill(self.pid, signal.SIGTERM)
        status, _ = self.job.ending()
        self.assertEqual(status, 255)
        self.assertEqual(self.run.stty_now(), foreground_mode)

    def test_a_stop_inside_a_key_sequence_is_no_time_out(self):
        # (first bytes, the rest typed while stopped, a key after, the echo
        # of both): the cursor-up key writes nothing, the ö its glyph.
        cases = [(b"\x1b", b"[A", b"f", b"f"), (b"\xc3", b"\xb6", b"x", "öx".encode())]
        self.start()
        self.run.expect(PLAINTEXT_PROMPT.encode())
        self.run.send("alma")
        self.run.expect(b"alma")
        idle_timeout = wait_syscall_argument(self.pid, 2)
        for first, rest, after, echo in cases:
            with self.subTest(first=first):
                for attempt in range(20):
                    start = len(self.run.output)
                    self.run.send(first)
                    self.assertTrue(wait_until(lambda: self.run.typed_ahead_left() == 0))
                    os.kill(self.pid, signal.SIGSTOP)
                    self.assertTrue(wait_until(lambda: process_state(self.pid) == "T"))
                    # Counts only when stopped inside the brief wait, not in
                    # the key wait that follows its time-out (a loaded machine
                    # may be slow to stop the program).
                    inside = wait_syscall_argument(self.pid, 2) != idle_timeout
                    time.sleep(0.2)  # far past the 50 ms deadline, while stopped
                    self.run.send(rest)
                    os.kill(self.pid, signal.SIGCONT)
                    self.run.send(after)
                    # Its echo ends whatever the attempt wrote, whether it counts or not.
                    self.assertTrue(wait_until(lambda: self.run.read_available(0.05) is not None
                                               and self.run.output[start:].endswith(after)))
                    if inside:
                        break
                self.assertTrue(inside, "never stopped inside the wait")
                self.assertEqual(self.run.output[start:], echo)
        # Attempts that did not count typed their key too: the line is not checked further.
        self.run.send("\r")
        self.run.expect(KEY_PROMPT.encode())
        self.run.send("k\r")
        self.run.expect(CIPHER_HEADING.encode())
        self.run.send("\r")
        self.assertEqual(self.run.wait(), 0)
        self.assertEqual(self.run.stty_now(), self.run.stty_before)

    def test_suspend_and_quit_keys_are_plain_ignored_bytes(self):
        self.start()
        self.run.expect(PLAINTEXT_PROMPT.encode())
        # Ctrl-Z and Ctrl-\ between the letters; Enter shows the line they left.
        self.run.send(b"al\x1a\x1cma\r")
        self.run.expect(KEY_PROMPT.encode())
        self.assertFalse([e for e in self.job.events() if e.startswith("stopped")])
        self.finish("alma", "kulcs")


class Resize(unittest.TestCase):

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def test_resize_while_typing(self):
        # (columns before, letters typed then, columns after, letters typed after);
        # after the resize the line is drawn anew from a fresh row, at the new width.
        cases = [
            (80, 10, 20, 15),  # narrower: the row now ends at column 20
            (80, 30, 20, 3),   # narrower than the cursor's column
            (20, 25, 80, 10),  # wider: no wrap where the old width had one
            (80, 5, 0, 80),    # a width of 0 counts as 80
        ]
        for before, typed_before, after, typed_after in cases:
            with self.subTest(before=before, after=after):
                run = PtyRun(self.workdir, cols=before)
                try:
                    run.expect(line(PLAINTEXT_PROMPT, before))
                    run.exchange("a" * typed_before, written("a" * typed_before, before))
                    run.resize(25, after)
                    width = after or 80
                    # Told of the resize, the program draws the line anew on a fresh row.
                    run.exchange(b"", b"\r\n\r" + written("a" * typed_before, width))
                    column = typed_before % width
                    run.exchange("b" * typed_after, written("b" * typed_after, width, column))
                    run.send("\r")
                    run.expect(line(KEY_PROMPT, width))
                    run.send("k\r")
                    normalized = "A" * typed_before + "B" * typed_after
                    run.expect(line(ANNOUNCEMENT, width) + line(normalized, width))
                    run.send("\r")
                    self.assertEqual(run.wait(), 0)
                    self.assertEqual(run.stty_now(), run.stty_before)
                finally:
                    run.close()

    def test_resize_in_tmux(self):
        tmux = TmuxRun(self.workdir, rows=12, cols=80)
        self.addCleanup(tmux.close)
        tmux.wait_for_text(PLAINTEXT_PROMPT)
        tmux.send_text("a" * 10)
        tmux.wait_cursor((10, 1))
        tmux.tmux("resize-window", "-x", "20", "-y", "12")
        # The pane's terminal itself, which the program asks, not tmux's window.
        pane_tty = tmux.tmux("display-message", "-p", "#{pane_tty}").strip()
        self.assertTrue(wait_until(lambda: window_size(pane_tty) == (12, 20)),
                        "the pane kept its size: %r" % (window_size(pane_tty),))
        tmux.send_text("b" * 15)
        # The terminal may rewrap the rows drawn before; the line is found by its text.
        rows = tmux.wait_screen(lambda rows: "a" * 10 + "b" * 10 in rows)
        row = rows.index("a" * 10 + "b" * 10)
        tmux.wait_rows(row, ["a" * 10 + "b" * 10, "b" * 5], cursor=(5, row + 1))
        tmux.send_keys("Enter")
        tmux.wait_screen(lambda rows: rows[row + 2:row + 4] == ["Adja meg a kulcsszöv", "eget!"])
        tmux.send_text("k")
        tmux.send_keys("Enter")
        tmux.wait_screen(lambda rows: "A" * 10 + "B" * 10 in rows)
        tmux.send_keys("Enter")
        self.assertEqual(tmux.exit_status(), 0)
        before, after = tmux.stty_before_and_after()
        self.assertEqual(after, before)


class LargePaste(unittest.TestCase):

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def test_paste_of_thousands_of_characters(self):
        for line_end in (b"\r", b"\n"):
            with self.subTest(line_end=line_end):
                run = PtyRun(self.workdir)
                try:
                    run.expect(line(PLAINTEXT_PROMPT, 80))
                    start = len(run.output)
                    # Its first line, then two lines typed ahead for the next prompts.
                    send_all(run, b"x" * 5000 + line_end + b"kulcs" + line_end + b"vege" + line_end)
                    self.assertEqual(run.wait(), 0)
                    normalized = "X" * 126
                    self.assertEqual(run.output[start:],
                                     line("x" * 126, 80) + line(KEY_PROMPT, 80) + line("kulcs", 80)
                                     + line(ANNOUNCEMENT, 80) + line(normalized, 80)
                                     + line(CIPHER_HEADING, 80)
                                     + line(vigenere(normalized, "KULCS"), 80) + line("vege", 80))
                    self.assertEqual(run.stty_now(), run.stty_before)
                finally:
                    run.close()

    def test_paste_in_tmux(self):
        tmux = TmuxRun(self.workdir, rows=20, cols=80)
        self.addCleanup(tmux.close)
        tmux.wait_for_text(PLAINTEXT_PROMPT)
        paste = os.path.join(self.workdir, ".paste")
        with open(paste, "w") as f:
            f.write("y" * 3000 + "\nkulcs\n")
        tmux.tmux("load-buffer", paste)
        # paste-buffer turns each LF into CR, as a terminal sends Enter.
        tmux.tmux("paste-buffer", "-d")
        tmux.wait_screen(lambda rows: rows[:6] == [PLAINTEXT_PROMPT, "y" * 80, "y" * 46, KEY_PROMPT,
                                                   "kulcs", ANNOUNCEMENT])
        tmux.send_keys("Enter")
        self.assertEqual(tmux.exit_status(), 0)
        before, after = tmux.stty_before_and_after()
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
