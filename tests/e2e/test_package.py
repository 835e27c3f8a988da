"""The Debian package, made from this build with CPack and unpacked with
`dpkg -x` into a temporary root (nothing is installed on the machine, so the
test needs no root and leaves nothing behind): its name and fields, every file
it holds, and the programs run from it. With lintian found, the package must
also pass it without an error or a warning."""

import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import make_workdir, remove_workdir
from installed_program import InstalledProgramChecks

BUILD_DIR = os.environ.get("VIGENERE_BUILD_DIR", "")
VERSION = os.environ.get("VIGENERE_VERSION", "")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")
LINTIAN = os.environ.get("LINTIAN", "")

DOC = "usr/share/doc/vigenere/"
PACKAGED_FILES = {
    "usr/bin/vigenere", "usr/bin/vtabla", "usr/bin/vfejt",
    "usr/share/vigenere/vtabla.dat",
    "usr/share/man/man1/vigenere.1.gz", "usr/share/man/man1/vtabla.1.gz",
    "usr/share/man/man1/vfejt.1.gz",
    "usr/share/bash-completion/completions/vtabla", "usr/share/bash-completion/completions/vfejt",
    DOC + "README.md", DOC + "NOTICE", DOC + "copyright", DOC + "changelog.gz",
}


class PackageTest(InstalledProgramChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="vigenere-package-")
        subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                        "-B", os.path.join(cls.scratch, "out")],
                       cwd=BUILD_DIR, check=True, capture_output=True)
        architecture = subprocess.run(["dpkg", "--print-architecture"], check=True,
                                      capture_output=True, text=True).stdout.strip()
        cls.name = "vigenere_%s_%s.deb" % (VERSION, architecture)
        cls.deb = os.path.join(cls.scratch, "out", cls.name)
        cls.root = os.path.join(cls.scratch, "root")
        if os.path.exists(cls.deb):
            subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def unpacked(self, path):
        return os.path.join(self.root, path)

    def installed_program(self):
        return self.unpacked("usr/bin/vigenere")

    def installed_table(self):
        return self.unpacked("usr/share/vigenere/vtabla.dat")

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], check=True,
                              capture_output=True, text=True).stdout.strip()

    def test_the_package_is_named_by_version_and_architecture(self):
        made = [name for name in os.listdir(os.path.dirname(self.deb)) if name.endswith(".deb")]
        self.assertEqual(made, [self.name])
        self.assertEqual(self.field("Package"), "vigenere")
        self.assertEqual(self.field("Version"), VERSION)
        # From dpkg-shlibdeps: the C library, with the version the programs need.
        self.assertRegex(self.field("Depends"), r"(^|, )libc6 \(>= [0-9.]+\)")

    def test_it_holds_the_programs_pages_table_completions_and_documents(self):
        found = set()
        for folder, _, files in os.walk(self.root):
            found.update(os.path.relpath(os.path.join(folder, name), self.root) for name in files)
        self.assertEqual(found, PACKAGED_FILES)
        with gzip.open(self.unpacked(DOC + "changelog.gz"), "rt") as f:
            self.assertEqual(f.readline(), "vigenere (%s) unstable; urgency=medium\n" % VERSION)
        pages = {}
        for program in ("vigenere", "vfejt"):
            with gzip.open(self.unpacked("usr/share/man/man1/%s.1.gz" % program), "rt") as f:
                pages[program] = f.read()
            self.assertIn('"%s %s"' % (program, VERSION), pages[program].split("\n")[0])
        self.assertIn("/usr/share/vigenere/vtabla.dat", pages["vigenere"])

    def test_every_program_shows_the_package_version(self):
        for program in ("vigenere", "vtabla", "vfejt"):
            with self.subTest(program):
                result = subprocess.run([self.unpacked("usr/bin/" + program), "--version"],
                                        capture_output=True, text=True,
                                        stdin=subprocess.DEVNULL)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, "%s %s\n" % (program, VERSION), ""))

    def test_vtabla_checks_the_packaged_table(self):
        table = self.unpacked("usr/share/vigenere/vtabla.dat")
        result = subprocess.run([self.unpacked("usr/bin/vtabla"), "check", table],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout, "%s: well-formed; every cell a letter; every column a "
                                        "permutation of A to Z: decodable\n" % table)

    def test_vfejt_encodes_with_the_packaged_table(self):
        workdir = make_workdir(table=False)
        self.addCleanup(remove_workdir, workdir)
        result = subprocess.run([self.unpacked("usr/bin/vfejt"), "encode", "-k", "lemon", "-t",
                                 self.installed_table()], input="Jó napot, Ödön!\n".encode(),
                                cwd=workdir, capture_output=True)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, b"USZOCZXARBY\n", b""))

    @unittest.skipUnless(LINTIAN, "lintian was not found when the build was configured")
    def test_lintian_finds_no_error_and_no_warning(self):
        result = subprocess.run([LINTIAN, "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        tags = [line for line in result.stdout.split("\n") if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [])


if __name__ == "__main__":
    unittest.main()
