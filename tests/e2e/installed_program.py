"""What every installed copy of the program must do, whichever way it was
installed: a test class mixes this in and says where the copy is."""

import os
import shutil
import subprocess
import tempfile

from harness import TABLE_NOT_FOUND_HINT, PtyRun, make_workdir, remove_workdir

BUILD_DIR = os.environ.get("VIGENERE_BUILD_DIR", "")


def install_into_new_prefix():
    """`cmake --install` of the build under test into a new temporary folder;
    its path, for the caller to remove."""
    prefix = tempfile.mkdtemp(prefix="vigenere-install-")
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix],
                   check=True, capture_output=True)
    return prefix


class InstalledProgramChecks:
    """Mixed into a unittest.TestCase that defines installed_program() and
    installed_table(): the paths of the installed vigenere and its table."""

    def run_installed(self, with_table):
        workdir = make_workdir(table=False)
        self.addCleanup(remove_workdir, workdir)
        if with_table:
            shutil.copyfile(self.installed_table(), os.path.join(workdir, "vtabla.dat"))
        run = PtyRun(workdir, program=self.installed_program())
        self.addCleanup(run.close)
        return run

    def test_the_installed_program_encodes_with_the_installed_table(self):
        run = self.run_installed(with_table=True)
        run.expect("Adja meg a kódolandó szöveget!\r\n".encode())
        run.send("Jó napot, Ödön!\r")
        run.expect("Adja meg a kulcsszöveget!\r\n".encode())
        run.send("lemon\r")
        run.expect(b"USZOCZXARBY\r\n")
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertIn(b"JONAPOTODON\r\nA k\xc3\xb3dolt sz\xc3\xb6veg:\r\nUSZOCZXARBY", run.output)
        self.assertEqual((run.stdout, run.stderr), (b"", b""))
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_without_a_table_here_the_hint_names_the_installed_one(self):
        run = self.run_installed(with_table=False)
        self.assertEqual(run.wait(), 2)
        self.assertEqual(run.stdout, b"Runtime error 002 at 0001:0010.\r\n")
        hint = TABLE_NOT_FOUND_HINT.search(run.stderr)
        self.assertIsNotNone(hint, run.stderr)
        self.assertEqual(hint.group(1).decode(), self.installed_table())
        self.assertTrue(os.path.isfile(self.installed_table()))
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_help_names_the_installed_table(self):
        result = subprocess.run([self.installed_program(), "--help"], capture_output=True,
                                stdin=subprocess.DEVNULL)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertIn(("\nA telepített tabula recta: %s\n" % self.installed_table()).encode(),
                      result.stdout)
