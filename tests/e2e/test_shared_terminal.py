"""Two instances on one terminal, and instances on different terminals.

A second instance on a terminal that one already holds says so on standard
error and ends with 1 without touching the terminal, so that the two never
save and restore each other's raw mode, also where the kernel does not tell
the terminal's number by ioctl; instances on different terminals, and a user
who may not open the terminal's device, still get the dialogue.
"""

import os
import platform
import shutil
import subprocess
import sys
import unittest

from harness import (ANNOUNCEMENT, KEY_PROMPT, PLAINTEXT_PROMPT, PtyRun, make_workdir,
                     wait_until)
from job_control import write_script

IN_USE = "vigenere: a terminál foglalt: ezen a terminálon már fut egy vigenere"


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# Runs its arguments with ioctl(TIOCGDEV) failing (EINVAL), as on a kernel
# that does not know it: the lock must then find the terminal's number in
# /proc/self/stat. A seccomp filter, made with ctypes; x86-64 numbers.
WITHOUT_TIOCGDEV = r"""
import ctypes, os, struct, sys
def op(code, k, jt=0, jf=0):
    return struct.pack("HBBI", code, jt, jf, k)
LOAD, JUMP_IF_EQUAL, RETURN = 0x20, 0x15, 0x06
ALLOW, EINVAL_ERRNO = 0x7FFF0000, 0x00050000 | 22
program = b"".join([
    op(LOAD, 4), op(JUMP_IF_EQUAL, 0xC000003E, 1, 0), op(RETURN, ALLOW),  # x86-64 only
    op(LOAD, 0), op(JUMP_IF_EQUAL, 16, 0, 3),                         # ioctl
    op(LOAD, 24), op(JUMP_IF_EQUAL, 0x80045432, 0, 1),                # its request: TIOCGDEV
    op(RETURN, EINVAL_ERRNO), op(RETURN, ALLOW)])
class Program(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_char_p)]
libc = ctypes.CDLL(None, use_errno=True)
filters = Program(len(program) // 8, program)
if libc.prctl(38, 1, 0, 0, 0) != 0 or libc.prctl(22, 2, ctypes.byref(filters), 0, 0) != 0:
    sys.exit("no seccomp filter: %s" % os.strerror(ctypes.get_errno()))
os.execv(sys.argv[1], sys.argv[1:])
"""


class OneTerminal(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        os.chmod(self.workdir, 0o755)
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def dialogue(self, run):
        run.expect(PLAINTEXT_PROMPT.encode())
        run.send("alma\r")
        run.expect(KEY_PROMPT.encode())
        run.send("kulcs\r")
        run.expect(b"KFXC\r\n")
        run.send("\r")

    def test_a_second_instance_leaves_the_terminal_to_the_first(self):
        self.second_instance_is_refused(os.environ["VIGENERE_BIN"])

    def test_without_the_ioctl_the_lock_reads_the_number_in_proc(self):
        if platform.machine() != "x86_64":
            self.skipTest("the filter's numbers are x86-64's")
        launcher = os.path.join(self.workdir, ".without-tiocgdev.py")
        with open(launcher, "w") as f:
            f.write(WITHOUT_TIOCGDEV)
        self.second_instance_is_refused(
            "%s %s %s" % (sys.executable, launcher, os.environ["VIGENERE_BIN"]))

    def second_instance_is_refused(self, program):
        # Both write their standard error to one file, and the line then
        # adds both statuses. The dialogue is driven only once the second
        # instance has answered: a first one that ended before the second
        # started would rightly leave it the terminal.
        program += " 2>>.errors"
        errors_path = os.path.join(self.workdir, ".errors")
        cases = {
            "started in the background": "%s & other=$!; %s; one=$?; wait $other; "
                                         "echo \"statuses $one $?\" >>.errors" % (program, program),
            "in a pipe": "%s | %s; echo \"statuses ${PIPESTATUS[*]}\" >>.errors"
                         % (program, program),
        }
        for name, line in cases.items():
            with self.subTest(name):
                script = write_script(os.path.join(self.workdir, ".two"),
                                      ["exec bash -c '%s'" % line.replace("'", "'\\''")])
                open(errors_path, "w").close()
                run = PtyRun(self.workdir, program=script)
                try:
                    self.assertTrue(wait_until(lambda: IN_USE in read_text(errors_path)),
                                    "no instance was refused")
                    self.dialogue(run)
                    self.assertEqual(run.wait(), 0)
                    errors = read_text(errors_path)
                    self.assertEqual(errors.count(IN_USE), 1, errors)
                    statuses = errors.rsplit("statuses ", 1)[1].split()
                    self.assertEqual(sorted(statuses), ["0", "1"], errors)
                    # One prompt only: the second instance wrote nothing at all.
                    self.assertEqual(run.output.count(PLAINTEXT_PROMPT.encode()), 1)
                    self.assertEqual(run.stty_now(), run.stty_before)
                finally:
                    run.close()

    def test_instances_on_different_terminals_both_run(self):
        runs = [PtyRun(self.workdir) for _ in range(2)]
        try:
            for run in runs:
                run.expect(PLAINTEXT_PROMPT.encode())
            for run in runs:
                self.dialogue(run)
                self.assertEqual(run.wait(), 0)
                self.assertEqual(run.stderr, b"")
        finally:
            for run in runs:
                run.close()

    def test_a_user_who_may_not_open_the_device_still_gets_the_dialogue(self):
        setpriv = shutil.which("setpriv")
        if os.geteuid() != 0 or not setpriv:
            self.skipTest("needs root and setpriv to run as a user who may not open the device")
        command = [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        if subprocess.run(command + ["true"], capture_output=True).returncode != 0:
            self.skipTest("setpriv cannot switch to nobody here")
        script = write_script(os.path.join(self.workdir, ".as-other"),
                              ["exec " + " ".join(command + [os.environ["VIGENERE_BIN"]])])
        run = PtyRun(self.workdir, program=script)
        try:
            # The device is root's (mode 620): nobody can open /dev/tty, not it.
            self.assertNotEqual(os.stat(run.slave_name).st_mode & 0o004, 0o004)
            self.dialogue(run)
            self.assertEqual(run.wait(), 0)
            self.assertIn(ANNOUNCEMENT.encode(), run.output)
            self.assertEqual(run.stty_now(), run.stty_before)
        finally:
            run.close()


if __name__ == "__main__":
    unittest.main()
