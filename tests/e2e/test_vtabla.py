"""vtabla from the command line: the tables it makes, what check says about
each table file layout (with the row and column that each problem affects),
invert and show, help, usage errors and exit statuses.

vtabla needs no terminal, so it runs with pipes; only the round trip through
the program itself (test_vtabla_round_trip.py) needs pseudo-terminals."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import PROGRAM, SHIPPED_TABLE

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures", "tables")
VTABLA = os.environ.get("VTABLA_BIN") or os.path.join(os.path.dirname(PROGRAM), "vtabla")

PASSED = ": well-formed; every cell a letter; every column a permutation of A to Z: decodable\n"


def vtabla(*arguments, cwd=None):
    return subprocess.run([VTABLA, *arguments], cwd=cwd, capture_output=True, timeout=30)


def fixture(name):
    return os.path.join(FIXTURES, name)


def shipped():
    with open(SHIPPED_TABLE, "rb") as f:
        return f.read()


def permutation_table(seed):
    """Every column its own shuffle of A to Z, as a table file."""
    rng = random.Random(seed)
    columns = []
    for _ in range(26):
        letters = list("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        rng.shuffle(letters)
        columns.append(letters)
    return b"".join("".join(columns[k][p] for k in range(26)).encode() + b"\r\n"
                    for p in range(26))


class Workdir:
    def workdir(self):
        path = tempfile.mkdtemp(prefix="vtabla-e2e-")
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def file_with(self, data, name="table.dat"):
        path = os.path.join(self.workdir(), name)
        with open(path, "wb") as f:
            f.write(data)
        return path


class CheckTest(Workdir, unittest.TestCase):

    def test_the_shipped_file_passes_with_nothing_to_report(self):
        workdir = self.workdir()
        shutil.copyfile(SHIPPED_TABLE, os.path.join(workdir, "vtabla.dat"))
        run = vtabla("check", cwd=workdir)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(run.stdout.decode(), "vtabla.dat" + PASSED)
        self.assertEqual(run.stderr, b"")

    def test_layouts_that_load_as_meant_pass(self):
        for name in ["long_lines.dat", "cr_alone.dat", "lines_after_26.dat",
                     "no_final_line_end.dat", "trailing_eof.dat", "split_line_end.dat"]:
            with self.subTest(name):
                run = vtabla("check", fixture(name))
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(run.stdout.decode(), fixture(name) + PASSED)

    # Each fixture with the findings that must be among check's lines: the
    # line and byte at fault, and the row and column it affects.
    PROBLEMS = [
        ("short_first_line.dat", [
            ":1:26: only 25 bytes before the line end, 26 needed; its CR fills row A, column Z,",
            ": rows B to Y come from lines 3 to 26, one line below their own",
            ": row Z lies past the end of the file: every cell holds 0x1A",
            ": row A: not letters: column Z 0x0D '\u266a'",
            ": columns A to Y: not permutations of A to Z: 1 cell not a letter in each,",
            ": column Z: not a permutation of A to Z: missing A and Z; 2 cells not letters",
            ": not well-formed; 27 cells not letters; 26 columns not permutations",
        ]),
        ("lf_alone.dat", [
            ":1:27: an LF without a CR before it does not end a line (a line ends with CR LF or a CR alone);"
            " 26 such LFs in this line; it lies in what is skipped after row A,",
            ": only 1 line, 26 needed; from row B, column A on, every cell is past the end",
            ": rows B to Z lie past the end of the file",
            ": columns A to Z: not permutations of A to Z: 25 cells not letters in each,"
            " and no letter twice",
        ]),
        ("empty.dat", [
            ": no line at all, 26 needed; from row A, column A on, every cell is past the end",
            ": columns A to Z: not permutations of A to Z: no letter at all",
        ]),
        ("twenty_five_lines.dat", [
            ": only 25 lines, 26 needed; from row Z, column A on, every cell is past the end",
            ": row Z lies past the end of the file",
        ]),
        ("eof_after_cells.dat", [
            ":1:27: a 0x1A after the 26th byte of the line stops the skip to the line end;"
            " it fills row B, column A, and the rest of line 1 follows it in row B",
            ": row B starts at line 1, byte 27, not at the start of line 2",
            ": row B: not letters: column A 0x1A '\u2192', column B 0x0D '\u266a',"
            " column C 0x0A '\u25d9'",
        ]),
        ("eof_in_cells.dat", [
            ": row A: not letters: column E 0x1A '\u2192'",
            ": column E: not a permutation of A to Z: missing E; 1 cell not a letter",
            ": well-formed; 1 cell not a letter; 1 column not a permutation of A to Z:"
            " not decodable",
        ]),
        ("odd_bytes.dat", [
            ":1:3: an LF without a CR before it does not end a line (a line ends with CR LF or a CR alone);"
            " it fills row A, column C",
            ": row A: not letters: column A 0x00 ' ', column B 0xFF '\u00a0', column C 0x0A"
            " '\u25d9'",
        ]),
        ("duplicate_in_column.dat", [
            ": column D: not a permutation of A to Z: missing F; A in rows C and X",
            ": well-formed; every cell a letter; 1 column not a permutation of A to Z:"
            " not decodable",
        ]),
    ]

    def test_a_lone_lf_in_a_skipped_tail_is_reported_but_the_file_is_well_formed(self):
        lines = shipped().split(b"\r\n")
        data = b"\r\n".join([lines[0] + b"\nxyz"] + lines[1:])
        path = self.file_with(data)
        run = vtabla("check", path)
        self.assertEqual(run.returncode, 0, run.stdout)
        out = run.stdout.decode()
        self.assertIn(path + ":1:27: an LF without a CR before it does not end a line", out)
        self.assertTrue(out.endswith(path + PASSED), out)

    def test_each_problem_is_reported_with_its_row_and_column(self):
        for name, findings in self.PROBLEMS:
            with self.subTest(name):
                run = vtabla("check", fixture(name))
                self.assertEqual(run.returncode, 1)
                lines = run.stdout.decode().splitlines()
                for finding in findings:
                    self.assertTrue(any(line.startswith(fixture(name) + finding.split(";")[0])
                                        and finding in line for line in lines),
                                    "%r not among:\n%s" % (finding, "\n".join(lines)))
                self.assertEqual(run.stderr, b"")

    def test_a_layout_problem_names_no_other_line(self):
        # Only line 1 is at fault, so no other line may be blamed.
        run = vtabla("check", fixture("short_first_line.dat"))
        blamed = [line for line in run.stdout.decode().splitlines()
                  if line.startswith(fixture("short_first_line.dat") + ":") and
                  line[len(fixture("short_first_line.dat")) + 1].isdigit()]
        self.assertEqual(len(blamed), 1, blamed)

    def test_a_table_in_small_letters_is_told_why_it_fails(self):
        path = self.file_with(vtabla("recta").stdout.lower())
        run = vtabla("check", path)
        self.assertEqual(run.returncode, 1)
        self.assertIn(path + ": the cells that are not letters are all small letters; the "
                      "program takes the cells as they stand, so write them as capitals\n",
                      run.stdout.decode())
        # Beside a digit, a small letter is one non-letter cell among others.
        mixed = bytearray(shipped())
        mixed[0:2] = b"a1"
        run = vtabla("check", self.file_with(bytes(mixed)))
        self.assertEqual(run.returncode, 1)
        self.assertNotIn("small letters", run.stdout.decode())

    def test_the_made_tables_pass(self):
        for command in ["recta", "beaufort", "variant-beaufort"]:
            with self.subTest(command):
                path = self.file_with(vtabla(command).stdout)
                run = vtabla("check", path)
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(run.stdout.decode(), path + PASSED)

    def test_a_file_that_cannot_be_read_gives_2_and_the_code_in_words(self):
        workdir = self.workdir()
        fifo = os.path.join(workdir, "pipe.dat")
        os.mkfifo(fifo)
        cases = [
            (os.path.join(workdir, "missing.dat"), "code 2: file not found"),
            (os.path.join(workdir, "missing", "vtabla.dat"), "code 2: file not found"),
            (os.path.join(SHIPPED_TABLE, "x"), "code 3: path not found"),
            (workdir, "code 5: access denied (when opening it: it is not a regular file)"),
            (fifo, "code 5: access denied (when opening it: it is not a regular file)"),
        ]
        for command in ["check", "invert", "show"]:
            for path, words in cases:
                with self.subTest(command=command, path=path):
                    run = vtabla(command, path)
                    self.assertEqual(run.returncode, 2)
                    self.assertEqual(run.stdout, b"")
                    if not words.endswith(")"):
                        words += " (when opening it)"
                    self.assertEqual(run.stderr.decode(),
                                     "vtabla: %s: cannot be read: %s\n" % (path, words))

    def test_without_a_file_in_the_current_directory(self):
        run = vtabla("check", cwd=self.workdir())
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"vtabla.dat: cannot be read: code 2: file not found", run.stderr)

    def test_the_fixtures_are_what_their_script_makes(self):
        made = self.workdir()
        subprocess.run([sys.executable, os.path.join(FIXTURES, "make_tables.py"), made],
                       check=True)
        names = sorted(os.listdir(made))
        self.assertEqual(names, sorted(n for n in os.listdir(FIXTURES) if n.endswith(".dat")))
        for name in names:
            with open(os.path.join(made, name), "rb") as a, open(fixture(name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)


class TablesTest(Workdir, unittest.TestCase):

    def test_recta_is_the_shipped_file_byte_for_byte(self):
        run = vtabla("recta")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout, shipped())

    def test_beaufort_is_its_own_inverse(self):
        beaufort = vtabla("beaufort").stdout
        self.assertEqual(len(beaufort), 728)
        self.assertNotEqual(beaufort, shipped())
        self.assertEqual(vtabla("invert", self.file_with(beaufort)).stdout, beaufort)

    def test_variant_beaufort_and_recta_invert_each_other(self):
        variant = vtabla("variant-beaufort").stdout
        self.assertEqual(vtabla("invert", SHIPPED_TABLE).stdout, variant)
        self.assertEqual(vtabla("invert", self.file_with(variant)).stdout, shipped())

    def test_inverting_twice_gives_the_table_back(self):
        for seed in range(5):
            with self.subTest(seed=seed):
                table = permutation_table(seed)
                once = vtabla("invert", self.file_with(table))
                self.assertEqual(once.returncode, 0)
                self.assertNotEqual(once.stdout, table)
                twice = vtabla("invert", self.file_with(once.stdout))
                self.assertEqual(twice.stdout, table)

    def test_invert_reads_the_table_as_the_program_loads_it(self):
        # CR alone and longer lines load as the tabula recta: so they invert.
        for name in ["cr_alone.dat", "long_lines.dat"]:
            with self.subTest(name):
                self.assertEqual(vtabla("invert", fixture(name)).stdout,
                                 vtabla("variant-beaufort").stdout)

    def test_invert_refuses_a_column_that_is_no_permutation_and_names_it(self):
        run = vtabla("invert", fixture("duplicate_in_column.dat"))
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"")
        errors = run.stderr.decode().splitlines()
        self.assertEqual(errors[0], "vtabla: %s: column D is not a permutation of A to Z "
                         "(missing F; A in rows C and X)" % fixture("duplicate_in_column.dat"))
        self.assertEqual(len(errors), 2)

    def test_invert_names_every_bad_column(self):
        run = vtabla("invert", fixture("twenty_five_lines.dat"))
        self.assertEqual(run.returncode, 1)
        named = [line for line in run.stderr.decode().splitlines() if ": column " in line]
        self.assertEqual([line.split(": column ")[1][0] for line in named],
                         list("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))

    def test_output_that_cannot_be_written_gives_2_and_the_reason(self):
        reader, gone = os.pipe()
        os.close(reader)
        full = os.open("/dev/full", os.O_WRONLY)
        self.addCleanup(os.close, gone)
        self.addCleanup(os.close, full)
        # The closed standard output is closed by a shell, as `>&-` does it.
        closed = ["sh", "-c", 'exec "$0" "$@" >&-', VTABLA]
        cases = [
            # show: enough output to fill the pipe after its reader has closed it.
            ([VTABLA, "show", SHIPPED_TABLE], gone, "Broken pipe"),
            ([VTABLA, "recta"], full, "No space left on device"),
            ([VTABLA, "--help"], full, "No space left on device"),
            (closed + ["recta"], None, "Bad file descriptor"),
        ]
        for command, output, reason in cases:
            with self.subTest(command=command[-2:], reason=reason):
                run = subprocess.run(command, stdout=output, stderr=subprocess.PIPE, timeout=30)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stderr, b"vtabla: standard output: cannot be written: %s\n"
                                 % reason.encode())


class ShowTest(unittest.TestCase):

    def test_the_grid_has_key_letters_across_and_text_letters_down(self):
        run = vtabla("show", SHIPPED_TABLE)
        self.assertEqual(run.returncode, 0)
        lines = run.stdout.decode().splitlines()
        self.assertEqual(lines[0], SHIPPED_TABLE + ": row = text letter, column = key letter")
        self.assertEqual(lines[2], "   " + " ".join("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        self.assertEqual(len(lines), 3 + 26)
        self.assertEqual(lines[3 + 19], "T  " + " ".join("TUVWXYZABCDEFGHIJKLMNOPQRS"))

    def test_control_bytes_show_as_their_glyphs(self):
        rows = vtabla("show", fixture("eof_after_cells.dat")).stdout.decode().splitlines()
        self.assertTrue(rows[3 + 1].startswith("B  \u2192 \u266a \u25d9 B C D"), rows[4])
        rows = vtabla("show", fixture("odd_bytes.dat")).stdout.decode().splitlines()
        self.assertTrue(rows[3].startswith("A    \u00a0 \u25d9 D E"), rows[3])

    def test_the_beaufort_grid_is_oriented_text_by_key(self):
        workdir = tempfile.mkdtemp(prefix="vtabla-e2e-")
        self.addCleanup(shutil.rmtree, workdir, True)
        path = os.path.join(workdir, "b.dat")
        with open(path, "wb") as f:
            f.write(vtabla("beaufort").stdout)
        rows = vtabla("show", path).stdout.decode().splitlines()
        # Row B (text B): key A gives (0 - 1) mod 26 = Z, key B gives A.
        self.assertTrue(rows[3 + 1].startswith("B  Z A B"), rows[4])


class CommandLineTest(unittest.TestCase):

    def test_help_for_the_tool_and_each_command(self):
        for arguments in [["--help"], ["-h"], ["check", "--help"], ["recta", "--help"],
                          ["beaufort", "-h"], ["variant-beaufort", "--help"],
                          ["invert", "x.dat", "--help"], ["show", "--help"]]:
            with self.subTest(arguments):
                run = vtabla(*arguments)
                self.assertEqual(run.returncode, 0)
                self.assertEqual(run.stderr, b"")
                first = run.stdout.decode().splitlines()[0]
                command = arguments[0] if not arguments[0].startswith("-") else "COMMAND"
                self.assertTrue(first.startswith("usage: vtabla " + command), first)

    def test_version_is_the_project_version(self):
        run = vtabla("--version")
        self.assertEqual((run.returncode, run.stdout, run.stderr),
                         (0, b"vtabla %s\n" % os.environ["VIGENERE_VERSION"].encode(), b""))

    def test_usage_errors_give_2_and_the_usage_on_standard_error(self):
        cases = [
            ([], "vtabla: no command given"),
            (["decode"], "vtabla: unknown command 'decode'"),
            ([""], "vtabla: unknown command ''"),
            (["--version", "x"], "vtabla: unexpected argument 'x'"),
            (["check", "--version"], "vtabla: unknown option '--version'"),
            (["check", "-q"], "vtabla: unknown option '-q'"),
            (["recta", "out.dat"], "vtabla: unexpected argument 'out.dat'"),
            (["check", "a.dat", "b.dat"], "vtabla: unexpected argument 'b.dat'"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments):
                run = vtabla(*arguments)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, b"")
                lines = run.stderr.decode().splitlines()
                self.assertEqual(lines[0], message)
                self.assertTrue(lines[1].startswith("usage: vtabla "), lines)

    def test_a_file_name_after_double_dash_may_start_with_a_dash(self):
        workdir = tempfile.mkdtemp(prefix="vtabla-e2e-")
        self.addCleanup(shutil.rmtree, workdir, True)
        shutil.copyfile(SHIPPED_TABLE, os.path.join(workdir, "-t.dat"))
        run = vtabla("check", "--", "-t.dat", cwd=workdir)
        self.assertEqual(run.returncode, 0, run.stderr)


class NamesWithControlCharacters(Workdir, unittest.TestCase):
    """A name is any bytes; none of them may reach the user's terminal raw."""

    def test_every_message_shows_the_name_escaped(self):
        names = [
            # retitles the window and turns the text red when written raw
            (b"\x1b]0;X\x07\x1b[31mred", b"''$'\\033'']0;X'$'\\a\\033''[31mred'"),
            (b"bad\xff\xc3.dat", b"'bad'$'\\377\\303''.dat'"),
            (b"line\nbreak \xc2\x9b", b"'line'$'\\n''break '$'\\302\\233'"),
        ]
        workdir, empty = self.workdir(), self.workdir()
        with open(fixture("long_lines.dat"), "rb") as f:
            bad_table = f.read()
        for name, shown in names:
            with open(os.path.join(workdir.encode(), name), "wb") as f:
                f.write(bad_table)
            cases = [
                (["check", name], empty, 2),  # cannot be read, on standard error
                (["check", name], workdir, 0),  # its lines reported, on standard output
                (["show", name], workdir, 0),
                ([name], workdir, 2),  # an unknown command
                (["check", b"vtabla.dat", name], workdir, 2),  # an unexpected argument
            ]
            for arguments, cwd, status in cases:
                with self.subTest(arguments=arguments, cwd=cwd):
                    run = vtabla(*arguments, cwd=cwd)
                    self.assertEqual(run.returncode, status, run.stderr)
                    out = run.stdout + run.stderr
                    self.assertIn(shown, out)
                    text = out.decode("utf-8")  # strict: no broken UTF-8 either
                    self.assertEqual([c for c in text if (ord(c) < 0x20 and c != "\n")
                                      or 0x7F <= ord(c) < 0xA0], [])


if __name__ == "__main__":
    unittest.main()
