"""What a parent process hands down: a signal mask, ignored signals, small limits.

A launcher that blocks or ignores the signals the program handles must not
leave the break key or SIGTERM dead; a small stack must not leave the terminal
raw; a low limit on open files must never read as "no terminal", and a
terminal that cannot be opened for another reason is named with that reason.
"""

import os
import shutil
import sys
import unittest

from harness import CSI_CLEAR, PLAINTEXT_PROMPT, PtyRun, make_workdir, signal, wait_until
from job_control import write_script

NO_TERMINAL = "nincs használható terminál"


class HostileParent(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def run_with(self, *lines, launcher=""):
        """The program started by a shell script that first runs `lines`, and
        then through `launcher` (a command that ends in exec of its arguments)."""
        script = write_script(os.path.join(self.workdir, ".launch"), list(lines) + [
            "exec %s%s" % (launcher, os.environ["VIGENERE_BIN"])])
        run = PtyRun(self.workdir, program=script)
        self.addCleanup(run.close)
        return run

    def launched(self, blocked=(), ignored=()):
        """The program started with `blocked` signals in its mask and `ignored` ones ignored."""
        code = ("import os, signal, sys; "
                "signal.pthread_sigmask(signal.SIG_BLOCK, [%s]); "
                "[signal.signal(s, signal.SIG_IGN) for s in [%s]]; "
                "os.execv(sys.argv[1], sys.argv[1:])"
                % (", ".join(str(int(s)) for s in blocked),
                   ", ".join(str(int(s)) for s in ignored)))
        return self.run_with(launcher="%s -c '%s' " % (sys.executable, code))

    def test_signals_blocked_or_ignored_by_the_parent_still_work(self):
        interrupt, terminate = signal.SIGINT, signal.SIGTERM
        cases = [
            # (blocked, ignored, what ends it, expected tail of the output)
            ((interrupt, terminate), (), "break key", b"al^C\r\n"),
            ((interrupt, terminate), (), "SIGTERM", b"al"),
            ((), (interrupt, terminate, signal.SIGHUP), "break key", b"al^C\r\n"),
            ((signal.SIGHUP, signal.SIGQUIT), (), "SIGQUIT", b"al"),
        ]
        for blocked, ignored, ending, tail in cases:
            with self.subTest(blocked=blocked, ignored=ignored, ending=ending):
                run = self.launched(blocked, ignored)
                run.expect(PLAINTEXT_PROMPT.encode())
                run.exchange("al", "al")
                if ending == "break key":
                    run.send(b"\x03")
                else:
                    run.signal(signal.SIGTERM if ending == "SIGTERM" else signal.SIGQUIT)
                self.assertEqual(run.wait(), 255)
                self.assertTrue(run.output.endswith(tail), run.output)
                self.assertEqual(run.stty_now(), run.stty_before)

    def test_a_small_stack_never_leaves_the_terminal_raw(self):
        # How far a run gets within 16 KiB depends on where the kernel puts
        # the stack: it may crash in the loader, before the program touches
        # the terminal, or in the dialogue, where the handler must still put
        # the terminal back from its own stack. Every run ends normally or by
        # that crash, and leaves the terminal as it was.
        with open(os.environ["VIGENERE_BIN"], "rb") as f:
            if b"__asan_init" in f.read():
                self.skipTest("the sanitizers' run-time needs more stack than the limits tried")
        touched = 0
        for kib in (16, 18):
            for attempt in range(5):
                with self.subTest(kib=kib, attempt=attempt):
                    run = self.run_with("ulimit -s %d" % kib)
                    wait_until(lambda: CSI_CLEAR in run.read_available(0.05) + run.output
                               or run.proc.poll() is not None)
                    if CSI_CLEAR in run.output:
                        touched += 1
                        run.send("alma\rkulcs\r\r")
                    status = run.wait()
                    self.assertIn(status, (0, -signal.SIGSEGV))
                    if status == 0:
                        self.assertIn(b"KFXC\r\n", run.output)
                    self.assertEqual(run.stty_now(), run.stty_before)
        self.assertGreater(touched, 0, "no run reached the terminal")

    def test_a_low_limit_on_open_files_never_reads_as_no_terminal(self):
        # Below 4 the loader cannot open the C library. At 4 and 5 the
        # terminal comes first, and the table's open is what fails.
        for limit in (4, 5):
            with self.subTest(limit=limit):
                run = self.run_with("ulimit -n %d" % limit)
                self.assertEqual(run.wait(), 4)
                self.assertEqual(run.stderr, b"")
                self.assertEqual(run.stdout, b"Runtime error 004 at 0001:0010.\r\n")
                self.assertEqual(run.stty_now(), run.stty_before)

    def test_a_terminal_that_cannot_be_opened_is_named_with_the_reason(self):
        # In a mount namespace of its own, /dev/tty is a file that the user
        # the program runs as may not open: the terminal is there, the open fails.
        setpriv, unshare = shutil.which("setpriv"), shutil.which("unshare")
        if os.geteuid() != 0 or not setpriv or not unshare or not shutil.which("mount"):
            self.skipTest("needs root, setpriv, unshare and mount")
        os.chmod(self.workdir, 0o755)
        closed = os.path.join(self.workdir, "closed")
        open(closed, "w").close()
        os.chmod(closed, 0)
        run = self.run_with(launcher="%s -m sh -c 'mount --bind %s /dev/tty && exec %s "
                                     "--reuid=nobody --regid=nogroup --clear-groups \"$0\"' "
                                     % (unshare, closed, setpriv))
        self.assertEqual(run.wait(), 1, run.stderr)
        errors = run.stderr.decode()
        self.assertNotIn(NO_TERMINAL, errors)
        self.assertEqual(errors, "vigenere: a /dev/tty nem használható: "
                                 "nincs hozzá jogosultság (EACCES).\n")
        self.assertEqual(run.output, b"")
        self.assertEqual(run.stty_now(), run.stty_before)

if __name__ == "__main__":
    unittest.main()
