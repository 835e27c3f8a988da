"""--help and --version are answered on standard output, any other argument is
refused on standard error; neither touches the terminal or the table."""

import os
import unittest

from harness import TABLE_NOT_FOUND_HINT, PtyRun, make_workdir, remove_workdir

VERSION = os.environ.get("VIGENERE_VERSION", "")
CONFIGURED_TABLE = os.environ.get("VIGENERE_CONFIGURED_TABLE", "")
WRONG_ARGUMENT_STATUS = 2


class ArgumentsTest(unittest.TestCase):

    def run_with(self, *args, stdout=None):
        # No table here: a run that went on to the dialogue would clear the
        # screen and stop with code 2.
        workdir = make_workdir(table=False)
        self.addCleanup(remove_workdir, workdir)
        run = PtyRun(workdir, arguments=args, stdout=stdout)
        self.addCleanup(run.close)
        status = run.wait()
        self.assertEqual(run.output, b"", "the terminal was written to")
        self.assertEqual(run.stty_now(), run.stty_before)
        return run, status

    def test_version_and_help_on_standard_output(self):
        run, status = self.run_with("--version")
        self.assertEqual((status, run.stdout, run.stderr),
                         (0, b"vigenere %s\n" % VERSION.encode(), b""))

        run, status = self.run_with("--help")
        self.assertEqual((status, run.stderr), (0, b""))
        lines = run.stdout.decode().split("\n")
        self.assertEqual(lines[:2], ["Használat: vigenere", "           vigenere --help | --version"])
        self.assertIn("  --version  kiírja a program verziószámát", lines)
        # The table's place is the one the hint for a missing table names. Run
        # from the build folder, where no table lies beside the program, it is
        # where the configured install puts it.
        table_line = [line for line in lines if line.startswith("A telepített tabula recta: ")]
        self.assertEqual(len(table_line), 1)
        self.assertEqual(table_line[0].split(": ", 1)[1], CONFIGURED_TABLE)

    def test_an_answer_that_cannot_be_written_is_a_failure(self):
        for args in (["--help"], ["--version"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                run, status = self.run_with(*args, stdout=full)
                self.assertEqual(status, 2)
                self.assertEqual(run.stderr.decode(),
                                 "vigenere: a választ nem sikerült kiírni a szabványos kimenetre: "
                                 "nincs több hely az eszközön (ENOSPC).\n")

    def test_any_other_argument_is_named_on_one_line_of_standard_error(self):
        cases = [
            (["-x"], "-x"),
            (["help"], "help"),
            (["--help=all"], "--help=all"),
            ([""], ""),
            (["--help", "extra"], "extra"),
            (["--version", "--help"], "--help"),
            (["x", "--help"], "x"),
            (["két\nsor\x1b[2J"], "'két'$'\\n''sor'$'\\033''[2J'"),
            (["a b"], "'a b'"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                run, status = self.run_with(*args)
                self.assertEqual((status, run.stdout), (WRONG_ARGUMENT_STATUS, b""))
                quoted = named if named.startswith("'") else "'%s'" % named
                self.assertEqual(run.stderr.decode(),
                                 "vigenere: nem várt argumentum: %s (a program argumentum "
                                 "nélkül fut; súgó: vigenere --help)\n" % quoted)

    def test_without_arguments_the_program_runs_as_before(self):
        workdir = make_workdir(table=False)
        self.addCleanup(remove_workdir, workdir)
        run = PtyRun(workdir)
        self.addCleanup(run.close)
        self.assertEqual(run.wait(), 2)
        self.assertEqual(run.stdout, b"Runtime error 002 at 0001:0010.\r\n")
        self.assertRegex(run.stderr, TABLE_NOT_FOUND_HINT)


if __name__ == "__main__":
    unittest.main()
