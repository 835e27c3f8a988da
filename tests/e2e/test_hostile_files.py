"""Table files that are not what they should be, end to end.

Names that are no regular file must be refused at the open with code 5 and at
once: a FIFO must not wait for a writer, a device must not be read forever. A
file that is readable but odd is no failure: it loads by the table rules, which
`expected_table` states once more over the whole file, and the ciphertext of
the dialogue shows the cells that the program took.
"""

import os
import random
import select
import shutil
import socket
import subprocess
import unittest

from harness import CIPHER_HEADING, KEY_PROMPT, PLAINTEXT_PROMPT, PtyRun, make_workdir, wait_until
from job_control import cpu_seconds, write_script

OPEN_CHECK = "0001:0010"

# Glyphs of the control bytes 0x00 to 0x1F, as the console shows a cell.
CONTROL_GLYPHS = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642"
                  "\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8"
                  "\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
# The bytes a write acts on instead of showing: BEL, BS, LF, CR.
ACTION_BYTES = {0x07, 0x08, 0x0A, 0x0D}


def glyph(byte):
    if byte < 0x20:
        return CONTROL_GLYPHS[byte]
    if byte == 0x7F:
        return "\u2302"
    return bytes([byte]).decode("cp437")


def expected_table(data):
    """The 26 rows the rules give for a whole file: each row the next 26 bytes
    (0x1A past the end), then the rest of that line up to a CR, and an LF right
    after it, is skipped; the skip stops in front of a 0x1A."""
    rows, at = [], 0
    for _ in range(26):
        row = data[at:at + 26]
        at += len(row)
        rows.append(row + b"\x1a" * (26 - len(row)))
        while at < len(data) and data[at] != 0x1A:
            at += 1
            if data[at - 1] == 0x0D:
                if at < len(data) and data[at] == 0x0A:
                    at += 1
                break
    return rows


def showable_pairs(rows):
    """For each row whose cells are not all action bytes, one (text, key)
    letter pair whose cell shows as a glyph; the key letter varies with the row."""
    pairs = []
    for r, row in enumerate(rows):
        for step in range(26):
            c = (r * 7 + step) % 26
            if row[c] not in ACTION_BYTES:
                pairs.append((chr(0x41 + r), chr(0x41 + c), row[c]))
                break
    return pairs


def waiting_for_a_reader(pid):
    """True while the process waits in the open of a FIFO for the other side."""
    try:
        with open("/proc/%d/wchan" % pid) as f:
            return f.read().strip() == "wait_for_partner"
    except FileNotFoundError:
        return False


class RefusedNames(unittest.TestCase):
    """Names that exist and are not regular files, and names that lead nowhere."""

    def setUp(self):
        self.workdir = make_workdir(table=False)
        self.table = os.path.join(self.workdir, "vtabla.dat")
        self.cleanups = []

    def tearDown(self):
        for cleanup in reversed(self.cleanups):
            cleanup()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def make_fifo(self):
        os.mkfifo(self.table)

    def make_fifo_with_writer(self):
        os.mkfifo(self.table)
        # Opened for reading and writing, the FIFO has a writer and holds data.
        fd = os.open(self.table, os.O_RDWR | os.O_NONBLOCK)
        os.write(fd, b"ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n" * 26)
        self.cleanups.append(lambda: os.close(fd))

    def make_link_through_file(self):
        with open(os.path.join(self.workdir, "plain"), "wb"):
            pass
        os.symlink("plain/vtabla.dat", self.table)

    def make_socket(self):
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(self.table)
        listener.listen(1)
        self.cleanups.append(listener.close)

    def run_refused(self, expected_code):
        run = PtyRun(self.workdir)
        self.addCleanup(run.close)
        # A FIFO or a device read without end would keep the program here.
        status = run.wait()
        self.assertEqual(status, expected_code)
        self.assertEqual(run.stdout, b"Runtime error %03d at %s.\r\n"
                         % (expected_code, OPEN_CHECK.encode()))
        self.assertNotIn(PLAINTEXT_PROMPT.encode(), run.output)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_names_that_are_no_regular_file_give_code_5(self):
        cases = [
            ("directory", lambda: os.mkdir(self.table)),
            ("FIFO without a writer", self.make_fifo),
            ("FIFO with a writer and data", self.make_fifo_with_writer),
            ("Unix socket", self.make_socket),
            ("symlink to /dev/zero", lambda: os.symlink("/dev/zero", self.table)),
            ("symlink to /dev/urandom", lambda: os.symlink("/dev/urandom", self.table)),
            ("symlink to /dev/null", lambda: os.symlink("/dev/null", self.table)),
            ("symlink to a directory", lambda: os.symlink("/", self.table)),
        ]
        for name, make in cases:
            with self.subTest(name):
                make()
                self.run_refused(5)
                for cleanup in reversed(self.cleanups):
                    cleanup()
                self.cleanups.clear()
                if os.path.isdir(self.table) and not os.path.islink(self.table):
                    os.rmdir(self.table)
                else:
                    os.unlink(self.table)

    def test_names_that_lead_nowhere(self):
        cases = [
            ("no file at all", lambda: None, 2),
            ("dangling symlink", lambda: os.symlink("no-such-file", self.table), 2),
            ("symlink to itself", lambda: os.symlink("vtabla.dat", self.table), 3),
            ("symlink through a file", self.make_link_through_file, 3),
        ]
        for name, make, code in cases:
            with self.subTest(name):
                make()
                self.run_refused(code)
                if os.path.lexists(self.table):
                    os.unlink(self.table)

    def test_a_fifo_is_refused_without_being_opened(self):
        # A writer that waits in its open for a reader: had the program opened
        # the FIFO, even without blocking, the writer's open would return.
        os.mkfifo(self.table)
        writer = subprocess.Popen(["sh", "-c", "exec 3> vtabla.dat; echo opened"],
                                  cwd=self.workdir, stdout=subprocess.PIPE)
        self.addCleanup(writer.wait)
        self.addCleanup(writer.kill)
        self.assertTrue(wait_until(lambda: waiting_for_a_reader(writer.pid)),
                        "the writer never waited in its open")
        self.run_refused(5)
        # Had its open returned, the writer would say so at once.
        opened, _, _ = select.select([writer.stdout], [], [], 0.5)
        self.assertEqual(opened, [], "the FIFO was opened")

    def test_device_is_not_read_at_all(self):
        # Code 5 comes from the open's check; a read of /dev/zero would show as
        # CPU time. The program is stopped at once on exit, so its time is
        # taken while it is still a zombie of ours.
        os.symlink("/dev/zero", self.table)
        run = PtyRun(self.workdir)
        self.addCleanup(run.close)
        ended = wait_until(lambda: os.waitid(os.P_PID, run.proc.pid,
                                             os.WEXITED | os.WNOWAIT | os.WNOHANG))
        self.assertTrue(ended, "the program did not end")
        self.assertLess(cpu_seconds(run.proc.pid), 0.5)
        self.assertEqual(run.wait(), 5)


class UnreadableFile(unittest.TestCase):
    """A file that exists and may not be read: code 5 at the open."""

    def setUp(self):
        self.workdir = make_workdir()
        os.chmod(self.workdir, 0o755)
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def program_for_others(self):
        """A program line that runs as a user who is not root, or None with the reason."""
        program = os.environ["VIGENERE_BIN"]
        if os.geteuid() != 0:
            return program, None
        setpriv = shutil.which("setpriv")
        if not setpriv:
            return None, "setpriv is not installed; cannot run as nobody"
        command = [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        probe = subprocess.run(command + ["true"], capture_output=True)
        if probe.returncode != 0:
            return None, "setpriv cannot switch to nobody here: %r" % probe.stderr
        return " ".join(command + [program]), None

    def test_file_without_read_permission_gives_code_5(self):
        program, reason = self.program_for_others()
        if program is None:
            self.skipTest(reason)
        script = write_script(os.path.join(self.workdir, ".as-other"), ["exec " + program])
        table = os.path.join(self.workdir, "vtabla.dat")
        # The same user and the same terminal with a readable file reach the
        # first prompt, so code 5 below comes from the file alone.
        cases = [(0o644, None), (0o000, 5), (0o200, 5)]
        for mode, code in cases:
            with self.subTest(mode=oct(mode)):
                os.chmod(table, mode)
                run = PtyRun(self.workdir, program=script)
                try:
                    if code is None:
                        run.expect(PLAINTEXT_PROMPT.encode())
                        run.signal(15)
                        self.assertEqual(run.wait(), 255)
                    else:
                        self.assertEqual(run.wait(), code)
                        self.assertEqual(run.stdout, b"Runtime error 005 at %s.\r\n"
                                         % OPEN_CHECK.encode())
                    self.assertEqual(run.stty_now(), run.stty_before)
                finally:
                    run.close()


class OddFilesLoad(unittest.TestCase):
    """Readable files of any content load; the ciphertext shows the cells taken."""

    def check_loads(self, data):
        rows = expected_table(data)
        pairs = showable_pairs(rows)
        plaintext = "".join(text for text, _, _ in pairs)
        key = "".join(k for _, k, _ in pairs)
        workdir = make_workdir(table_bytes=data)
        self.addCleanup(shutil.rmtree, workdir, True)
        run = PtyRun(workdir)
        self.addCleanup(run.close)
        run.expect(PLAINTEXT_PROMPT.encode())
        run.send(plaintext + "\r")
        run.expect(KEY_PROMPT.encode())
        run.send(key + "\r")
        heading = CIPHER_HEADING.encode() + b"\r\n"
        cipher = "".join(glyph(cell) for _, _, cell in pairs).encode() + b"\r\n"
        run.expect(heading + cipher)
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(run.stty_now(), run.stty_before)
        return rows

    def test_random_bytes(self):
        for seed in (1, 2, 3):
            with self.subTest(seed=seed):
                data = random.Random(seed).randbytes(2000)
                self.check_loads(data)

    def test_random_lines_with_every_line_end(self):
        # Short and long lines ended by CR LF, CR alone, LF alone and 0x1A, so
        # rows move on to later lines and skips stop in front of a 0x1A.
        generator = random.Random(4)
        pieces = []
        for _ in range(40):
            pieces.append(bytes(generator.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                for _ in range(generator.randrange(0, 40))))
            pieces.append(generator.choice([b"\r\n", b"\r", b"\n", b"\x1a", b"\r\x1a"]))
        self.check_loads(b"".join(pieces))

    def test_large_file_without_cr(self):
        # Row A is the first 26 bytes; the skip after it reads to the end of
        # the file, so rows B to Z are 0x1A.
        generator = random.Random(5)
        data = bytes(generator.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij") for _ in range(1 << 16))
        data = data * 128  # 8 MiB
        rows = self.check_loads(data)
        self.assertEqual(rows[0], data[:26])
        self.assertEqual(rows[1:], [b"\x1a" * 26] * 25)

    def test_empty_file(self):
        rows = self.check_loads(b"")
        self.assertEqual(rows, [b"\x1a" * 26] * 26)


if __name__ == "__main__":
    unittest.main()
