"""An install into a fresh prefix gives a working program, its table and its man page."""

import gzip
import os
import shutil
import subprocess
import unittest

from installed_program import InstalledProgramChecks, install_into_new_prefix


class InstallTest(InstalledProgramChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = install_into_new_prefix()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def installed_program(self):
        return self.installed("bin", "vigenere")

    def installed_table(self):
        return self.installed("share", "vigenere", "vtabla.dat")

    def test_the_shipped_table_is_installed_byte_for_byte(self):
        with open(self.installed("share", "vigenere", "vtabla.dat"), "rb") as f:
            installed = f.read()
        with open(os.environ["VIGENERE_TABLE"], "rb") as f:
            self.assertEqual(installed, f.read())

    def test_the_man_page_renders_without_warnings(self):
        page = self.installed("share", "man", "man1", "vigenere.1.gz")
        result = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                                env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="",
                                         LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for section in ("DIALOGUE", "KEYS", "THE TABLE FILE", "EXIT STATUS", "DIAGNOSTICS"):
            self.assertIn(section, result.stdout)
        self.assertIn("share/vigenere/vtabla.dat", result.stdout)

    def test_man_vtabla_opens_the_page_that_describes_the_tool(self):
        result = subprocess.run(["man", "vtabla"], capture_output=True, text=True,
                                env=dict(os.environ, MANPATH=self.installed("share", "man"),
                                         MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat",
                                         PAGER="cat"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("MAKING AND CHECKING TABLES", result.stdout)

    def test_the_installed_vfejt_encodes_and_has_its_page(self):
        run = subprocess.run([self.installed("bin", "vfejt"), "encode", "-q", "-k", "lemon"],
                             input=b"attack at dawn\n", capture_output=True, cwd=self.prefix,
                             start_new_session=True)
        self.assertEqual((run.returncode, run.stdout), (0, b"LXFOPVEFRNHR\n"))
        result = subprocess.run(["man", "vfejt"], capture_output=True, text=True,
                                env=dict(os.environ, MANPATH=self.installed("share", "man"),
                                         MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat",
                                         PAGER="cat"))
        self.assertEqual(result.returncode, 0, result.stderr)
        for section in ("COMMANDS", "OPTIONS", "EXIT STATUS", "EXAMPLES"):
            self.assertIn(section, result.stdout)

    def test_the_man_page_names_the_table_under_the_prefix_installed_to(self):
        with gzip.open(self.installed("share", "man", "man1", "vigenere.1.gz"), "rt",
                       encoding="utf-8") as f:
            source = f.read()
        self.assertIn(self.installed("share", "vigenere", "vtabla.dat"), source)
        self.assertNotIn("@", source)
        self.assertIn('"vigenere %s"' % os.environ["VIGENERE_VERSION"], source.split("\n")[0])


if __name__ == "__main__":
    unittest.main()
