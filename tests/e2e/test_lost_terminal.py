"""The terminal goes away while a line is typed.

The program must end with status 255 and must not spin on a read that returns
nothing or fails. Two ways in: as the session leader it gets SIGHUP from the
kernel; as a foreground job beside a session leader that stays alive (what a
shell in a terminal emulator is) it gets no signal at all and sees only its
read end, with end of file when a pseudo-terminal's master is closed and with
EIO when tmux kills the pane. CPU time is what the program used in all, from
start to end: far below a second, where a spinning read would use all of it.
"""

import os
import shutil
import time
import unittest

from harness import PLAINTEXT_PROMPT, PtyRun, TmuxRun, make_workdir, type_partly
from job_control import Job, process_state

NOT_SPINNING = 0.5  # CPU seconds


def reap(run, timeout=10.0):
    """Exit status and CPU seconds of a PtyRun whose master is closed."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pid, status, usage = os.wait4(run.proc.pid, os.WNOHANG)
        if pid:
            run.proc.returncode = os.waitstatus_to_exitcode(status)
            return run.proc.returncode, usage.ru_utime + usage.ru_stime
        time.sleep(0.01)
    raise AssertionError("the program did not end after its terminal went away")


class PseudoTerminalClosed(unittest.TestCase):

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def test_as_session_leader(self):
        for stage in ("plaintext", "key", "final"):
            with self.subTest(stage=stage):
                run = PtyRun(self.workdir)
                try:
                    type_partly(run, stage)
                    os.close(run.master)
                    status, cpu = reap(run)
                    self.assertEqual(status, 255)
                    self.assertLess(cpu, NOT_SPINNING)
                finally:
                    run.close()

    def test_as_foreground_job_without_a_signal(self):
        # (stage, what is typed last): a plain letter, or the start of an
        # escape sequence, so that the loss may meet the short wait for its rest.
        cases = [("plaintext", b""), ("key", b""), ("final", b""), ("key", b"\x1b["),
                 ("plaintext", b"\xc3")]
        for stage, tail in cases:
            with self.subTest(stage=stage, tail=tail):
                job = Job(self.workdir, os.environ["VIGENERE_BIN"])
                run = PtyRun(self.workdir, program=job.script)
                try:
                    type_partly(run, stage)
                    if tail:
                        run.send(tail)
                    os.close(run.master)
                    status, cpu = job.ending()
                    self.assertEqual(status, 255)
                    self.assertLess(cpu, NOT_SPINNING)
                    self.assertEqual(reap(run)[0], 255)
                finally:
                    run.close()


class TmuxPaneGone(unittest.TestCase):

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def test_pane_or_server_killed_while_typing(self):
        for command in ("kill-pane", "kill-server"):
            with self.subTest(command=command):
                job = Job(self.workdir, os.environ["VIGENERE_BIN"],
                          # The pane's shell must outlive the program to leave its status.
                          prefix=["trap '' HUP"])
                tmux = TmuxRun(self.workdir, program=job.script)
                try:
                    tmux.wait_for_text(PLAINTEXT_PROMPT)
                    tmux.send_text("almafa")
                    tmux.wait_for_text("almafa")
                    pid = job.pid()
                    tmux.tmux(command)
                    status, cpu = job.ending()
                    self.assertEqual(status, 255)
                    self.assertLess(cpu, NOT_SPINNING)
                    self.assertIsNone(process_state(pid))
                finally:
                    tmux.close()


if __name__ == "__main__":
    unittest.main()
