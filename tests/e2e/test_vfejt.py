"""vfejt from the command line: the same ciphertext as the program for every
line the program accepts, round trips over long texts, known answers, the
analysis of texts whose figures are known, and bad input of every kind.

vfejt needs no terminal: it runs in a session of its own (setsid) with files
and pipes, and in a pseudo-terminal where its charts depend on one."""

import json
import os
import random
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import (CIPHER_HEADING, KEY_PROMPT, PLAINTEXT_PROMPT, PROGRAM, SHIPPED_TABLE,
                     PtyRun)
from test_vtabla import permutation_table
from vfejt_texts import (ALPHABET, HUNGARIAN_LETTERS, folded, recta, sampled_letters,
                         typed_line)

VFEJT = os.environ.get("VFEJT_BIN") or os.path.join(os.path.dirname(PROGRAM), "vfejt")
VTABLA = os.environ.get("VTABLA_BIN") or os.path.join(os.path.dirname(PROGRAM), "vtabla")


def vfejt(*arguments, data=b"", cwd=None, stdout=subprocess.PIPE):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return subprocess.run([VFEJT, *arguments], input=data, cwd=cwd, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=120, start_new_session=True)


def vtabla(*arguments):
    run = subprocess.run([VTABLA, *arguments], capture_output=True, timeout=30,
                         start_new_session=True)
    assert run.returncode == 0, run.stderr
    return run.stdout


class Workdir:
    def workdir(self, table=None):
        path = tempfile.mkdtemp(prefix="vfejt-e2e-")
        self.addCleanup(shutil.rmtree, path, True)
        if table is not None:
            with open(os.path.join(path, "vtabla.dat"), "wb") as f:
                f.write(table)
        return path

    def file_with(self, data, name="text.txt"):
        path = os.path.join(self.workdir(), name)
        with open(path, "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)
        return path


def shipped():
    with open(SHIPPED_TABLE, "rb") as f:
        return f.read()


class DifferentialTest(Workdir, unittest.TestCase):
    """Lines typed into the program and the same lines through `encode --lines`."""

    LINES_PER_TABLE = 10

    def program_ciphertext(self, workdir, text, key):
        # Wide enough that no line of the dialogue wraps; a UTF-8 terminal,
        # whatever the tester's locale, since the lines are typed in UTF-8.
        run = PtyRun(workdir, cols=300, env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.addCleanup(run.close)
        run.expect(PLAINTEXT_PROMPT.encode())
        run.send(text + "\r")
        run.expect(KEY_PROMPT.encode())
        run.send(key + "\r")
        heading = re.escape(CIPHER_HEADING.encode()) + rb"\r\n(.*?)\r\n"
        run.expect(re.compile(heading, re.S))
        run.send("\r")
        self.assertEqual(run.wait(), 0, run.stderr)
        return re.search(heading, run.output, re.S).group(1)

    def check_table(self, table, seed):
        rng = random.Random(seed)
        workdir = self.workdir(table)
        lengths = [0, 1, 126] + [rng.randint(0, 126) for _ in range(self.LINES_PER_TABLE - 3)]
        lines = [typed_line(rng, length) for length in lengths]
        # One line holds every Hungarian letter, whatever the draws gave.
        every = list(HUNGARIAN_LETTERS)
        rng.shuffle(every)
        lines.append("".join(every) + typed_line(rng, 50))
        keys = [typed_line(rng, rng.randint(1, 12)) + rng.choice(HUNGARIAN_LETTERS + "kK")
                for _ in lines]
        expected = [self.program_ciphertext(workdir, line, key) for line, key in zip(lines, keys)]
        for line, key, program in zip(lines, keys, expected):
            with self.subTest(line=line, key=key):
                run = vfejt("encode", "--lines", "-k", key, data=line + "\n", cwd=workdir)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, b"")
                self.assertEqual(run.stdout, program + b"\n")
        # All the lines as one input, each its own message: line for line the same.
        run = vfejt("encode", "--lines", "-k", keys[0], data="\n".join(lines) + "\n", cwd=workdir)
        self.assertEqual(run.stdout.count(b"\n"), len(lines))
        self.assertEqual(run.stdout.split(b"\n")[-2],
                         vfejt("encode", "-k", keys[0], data=lines[-1], cwd=workdir).stdout[:-1])

    def test_the_shipped_table(self):
        self.check_table(shipped(), 1)

    def test_the_beaufort_table(self):
        self.check_table(vtabla("beaufort"), 2)

    def test_a_table_of_shuffled_columns(self):
        self.check_table(permutation_table(3), 3)

    def test_a_table_with_cells_that_are_no_letter(self):
        # A third of the cells any byte but those that act on the screen
        # (BEL, BS, LF, CR) or end a line of the file (CR, 0x1A).
        rng = random.Random(10)
        allowed = [b for b in range(256) if b not in (0x07, 0x08, 0x0A, 0x0D, 0x1A)]
        rows = shipped().split(b"\r\n")[:26]
        odd = [bytes(rng.choice(allowed) if rng.random() < 0.3 else cell for cell in row)
               for row in rows]
        self.check_table(b"".join(row + b"\r\n" for row in odd), 11)


class RoundTripTest(Workdir, unittest.TestCase):

    def long_text(self, lines, seed):
        rng = random.Random(seed)
        return "\n".join(typed_line(rng, rng.randint(0, 300)) for _ in range(lines)) + "\n"

    def test_decode_gives_back_the_folded_text_for_tables_of_permutations(self):
        text = self.long_text(6000, 4)  # about a megabyte
        tables = {"recta": vtabla("recta"), "beaufort": vtabla("beaufort"),
                  "variant beaufort": vtabla("variant-beaufort"), "shuffled": permutation_table(5)}
        expected = "\n".join(folded(line) for line in text.split("\n")[:-1]) + "\n"
        for name, table in tables.items():
            with self.subTest(name):
                path = self.file_with(table, "table.dat")
                for layout in ([], ["--lines"], ["--group", "5"]):
                    encoded = vfejt("encode", "-t", path, "-k", "Kulcsszó", *layout, data=text)
                    self.assertEqual(encoded.returncode, 0, encoded.stderr)
                    decoded = vfejt("decode", "-t", path, "-k", "Kulcsszó", *layout,
                                    data=encoded.stdout)
                    self.assertEqual(decoded.returncode, 0, decoded.stderr)
                    if layout == ["--group", "5"]:
                        self.assertEqual(decoded.stdout.decode().replace(" ", "").replace("\n", ""),
                                         expected.replace("\n", ""))
                    else:
                        self.assertEqual(decoded.stdout.decode(), expected)

    def test_the_key_runs_on_across_lines_and_files_unless_each_line_is_a_message(self):
        first = self.file_with("attack at\n")
        second = self.file_with("dawn")
        run = vfejt("encode", "-k", "LEMON", first, second)
        self.assertEqual(run.stdout, b"LXFOPVEF\nRNHR\n")
        run = vfejt("encode", "-k", "LEMON", "--lines", first, second)
        self.assertEqual(run.stdout, b"LXFOPVEF\nOEIB\n")
        self.assertEqual(run.stdout.split(b"\n")[1], recta("DAWN", "LEMON").encode())


class KnownAnswerTest(Workdir, unittest.TestCase):
    """The published example of the classical cipher, and the layouts."""

    def test_answers(self):
        recta_dir = self.workdir(shipped())
        beaufort = self.file_with(vtabla("beaufort"), "beaufort.dat")
        cases = [
            (["encode", "-k", "LEMON"], "ATTACKATDAWN\n", b"LXFOPVEFRNHR\n"),
            (["encode", "-k", "le mon"], "attack at dawn", b"LXFOPVEFRNHR\n"),
            (["decode", "-k", "LEMON"], "LXFOP VEFRN HR\n", b"ATTACKATDAWN\n"),
            (["encode", "-k", "LEMON", "--group", "5"], "ATTACKATDAWN\n", b"LXFOP VEFRN HR\n"),
            # Beaufort: (key - text) mod 26, and its own inverse.
            (["encode", "-t", beaufort, "-k", "FORTIFICATION"], "DEFENDTHEEASTWALLOFTHECASTLE",
             b"CKMPVCPVWPIWUJOGIUAPVWRIWUUK\n"),
            (["decode", "-t", beaufort, "-k", "FORTIFICATION"], "CKMPVCPVWPIWUJOGIUAPVWRIWUUK",
             b"DEFENDTHEEASTWALLOFTHECASTLE\n"),
            (["encode", "-k", "b", "--group", "2"], "a" * 22, (b"BB " * 9 + b"BB\nBB\n")),
            (["encode", "-k", "b", "--group", "2", "--lines"], "aaa\n\na\n", b"BB B\n\nB\n"),
            (["encode", "-k", "Ő"], "Őrült Ügyvéd\n\n", recta("ORULTUGYVED", "O").encode() + b"\n\n"),
        ]
        for arguments, text, expected in cases:
            with self.subTest(arguments=arguments, text=text):
                run = vfejt(*arguments, data=text, cwd=recta_dir)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, expected, b""))


class AnalyzeTest(Workdir, unittest.TestCase):
    """Figures of ciphertexts of text drawn from the language models."""

    @classmethod
    def setUpClass(cls):
        cls.texts = {language: sampled_letters(language, 24000, seed)
                     for language, seed in (("hu", 6), ("en", 7))}

    def analysis(self, text, *arguments):
        run = vfejt("analyze", "-q", "--json", *arguments, data=text)
        self.assertEqual(run.returncode, 0, run.stderr)
        return json.loads(run.stdout)

    def test_key_lengths_and_keys_of_long_ciphertexts(self):
        for language, text in self.texts.items():
            plain = self.analysis(text)
            reference = {entry["language"]: entry for entry in plain["languages"]}
            self.assertAlmostEqual(plain["index_of_coincidence"],
                                   reference[language]["index_of_coincidence"], delta=0.004)
            self.assertEqual(plain["likely_key_length"], 1)
            coincidences = [plain["index_of_coincidence"]]
            for key in ("KUT", "TITKOSX", "SZAMARFULEKB"):
                with self.subTest(language=language, key=key):
                    figures = self.analysis(recta(text, key))
                    length = len(key)
                    self.assertEqual(figures["letters"], len(text))
                    # The longer the key, the flatter the letters.
                    self.assertLess(figures["index_of_coincidence"], coincidences[-1])
                    coincidences.append(figures["index_of_coincidence"])
                    self.assertEqual(figures["likely_key_length"], length)
                    for period in figures["periods"]:
                        self.assertEqual(period["standout"], period["length"] % length == 0,
                                         period)
                    friedman = {e["language"]: e["friedman_key_length"]
                                for e in figures["languages"]}[language]
                    self.assertGreater(friedman, length * 0.6)
                    self.assertLess(friedman, length * 1.6)
                    best = figures["keys"][0]
                    self.assertEqual(best["length"], length)
                    keys = {e["language"]: e["key"] for e in best["by_language"]}
                    self.assertEqual(keys[language], key)
                    self.assertEqual(figures["kasiski"]["most_shared_factor"], length)

    def test_kasiski_finds_a_text_built_to_repeat(self):
        rng = random.Random(8)
        filler = lambda n: "".join(rng.choice(ALPHABET) for _ in range(n))
        # QXJZWV at 11, 46 and 88: distances 35 and 42, which share 7.
        text = filler(10) + "QXJZWV" + filler(29) + "QXJZWV" + filler(36) + "QXJZWV" + filler(9)
        figures = self.analysis(text)
        repeat = figures["kasiski"]["repeats"][0]
        self.assertEqual(repeat, {"letters": "QXJZWV", "positions": [11, 46, 88],
                                  "distances": [35, 42], "shared_factors": [7]})

    def test_a_text_flatter_than_random_has_no_friedman_estimate(self):
        # Every letter once: the index is 0, below random letters', so no key length fits.
        figures = self.analysis(ALPHABET * 1)
        self.assertEqual([e["friedman_key_length"] for e in figures["languages"]], [None, None])
        report = vfejt("analyze", "-q", data=ALPHABET).stdout.decode()
        self.assertIn("key length: none for Hungarian text, none for English text\n", report)

    def test_a_column_without_letters_has_no_key_letter(self):
        # A key longer than the text: its columns past the last letter are empty,
        # and no shift fits them better than another.
        for text in ("a", "ab", "abcd"):
            with self.subTest(text=text):
                figures = self.analysis(text, "--max-length", "6")
                report = vfejt("analyze", "-q", "--max-length", "6", data=text).stdout.decode()
                self.assertTrue(figures["keys"])
                for guess in figures["keys"]:
                    for entry in guess["by_language"]:
                        empty = [c >= len(text) for c in range(guess["length"])]
                        self.assertEqual([k == "?" for k in entry["key"]], empty, entry)
                        self.assertEqual([v is None for v in entry["chi_squared"]], empty, entry)
                        self.assertRegex(report, r"\n  length %d:.* %s \(chi-squared \d+\.\d "
                                         % (guess["length"], re.escape(entry["key"])))

    def test_the_kasiski_chart_has_a_heading_of_its_own_within_80_columns(self):
        text = recta(self.texts["en"][:2000], "KUT")
        report = vfejt("analyze", "-q", data=text).stdout.decode()
        heading = re.search(r"\n\n(How many of the \d+ distances [^\n]*)\n([^\n]*factor\):)\n",
                            report)
        self.assertIsNotNone(heading, report)
        self.assertLessEqual(max(len(row) for row in heading.groups()), 80)
        self.assertTrue(heading.group(2).startswith("divides"), heading.groups())

    def test_the_text_report_on_a_terminal_and_off_it(self):
        text = recta(self.texts["hu"][:3000], "TITKOSX")
        path = self.file_with(text)
        plain = vfejt("analyze", "-q", path)
        self.assertEqual(plain.returncode, 0)
        report = plain.stdout.decode()
        self.assertNotIn("\u2588", report)
        self.assertRegex(report, r"\n +7  0\.0\d+ #+ <- likely key length\n")
        self.assertRegex(report, r"\n +14  0\.0\d+ #+ <- a multiple of 7\n")
        self.assertIn("Hungarian TITKOSX", report)
        for columns in (40, 60, 132):
            with self.subTest(columns=columns):
                run = PtyRun(self.workdir(), cols=columns, program=VFEJT,
                             arguments=("analyze", "-q", path), stdout_is_terminal=True)
                self.addCleanup(run.close)
                run.expect(b"Key by the best chi-squared")
                self.assertEqual(run.wait(), 0)
                screen = run.output.decode().replace("\r\n", "\n")
                self.assertIn("\u2588", screen)
                self.assertIn("\u25C0 likely key length", screen)
                bars = [row for row in screen.split("\n") if "\u2588" in row]
                self.assertGreater(len(bars), 26)
                self.assertLessEqual(max(len(row) for row in bars), columns)
                # The longest bar of each chart reaches near the edge.
                self.assertGreater(max(len(row) for row in bars), columns - 12)


class TerminalTest(Workdir, unittest.TestCase):

    def test_typed_lines_are_encoded_as_they_come(self):
        run = PtyRun(self.workdir(shipped()), program=VFEJT, arguments=("encode", "-k", "lemon"),
                     stdout_is_terminal=True)
        self.addCleanup(run.close)
        # Each line shows its ciphertext before the next is typed; the echo of
        # the terminal itself comes first.
        run.send("attack at\n")
        run.expect(b"attack at\r\nLXFOPVEF\r\n")
        run.send("dawn\n")
        run.expect(b"dawn\r\nRNHR\r\n")
        run.send(b"\x04")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stderr, b"")


class BadInputTest(Workdir, unittest.TestCase):

    def test_malformed_text_is_told_once_per_file_and_skipped(self):
        bad = self.file_with(b"ab\nc\xffd\xc3(e\n\xe2\x82")
        good = self.file_with("fg\n")
        run = vfejt("encode", "-q", "-k", "a", bad, good, "-", data=b"h\xc0\n")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"AB\nCDE\n\nFG\nH\n")
        self.assertEqual(run.stderr.decode(),
                         "vfejt: %s: line 2, byte 2: not UTF-8; such bytes are skipped "
                         "(only the first is told)\n"
                         "vfejt: standard input: line 1, byte 2: not UTF-8; such bytes are "
                         "skipped (only the first is told)\n" % bad)

    def test_a_binary_file(self):
        binary = self.file_with(bytes(range(256)) * 64)
        for command in (["encode", "-k", "x"], ["analyze"]):
            with self.subTest(command[0]):
                run = vfejt(*command, "-q", binary)
                self.assertEqual(run.returncode, 1)
                # 0x0A at offset 10 ends line 1; 0x80 at offset 128 is the first fault.
                self.assertIn(b": line 2, byte 118: not UTF-8", run.stderr)
                self.assertEqual(run.stderr.count(b"\n"), 1)

    def test_failures_and_their_statuses(self):
        workdir = self.workdir(shipped())
        text = self.file_with("abc\n")
        directory = self.workdir()
        cases = [
            # (arguments, input, status, stdout, a piece of stderr)
            (["encode", "-k", "x"], "", 0, b"", b""),
            (["decode", "-k", "x"], "", 0, b"", b""),
            (["analyze"], "", 0, b"Letters: 0\n", b""),
            (["encode", "-k", "2024"], "abc", 2, b"", b"vfejt: the key has no letter"),
            (["encode", "-k", "ÿ?!"], "abc", 2, b"", b"nothing to encode with"),
            (["encode"], "abc", 2, b"", b"a key is needed (-k KEY)\nusage: vfejt encode"),
            (["encode", "-k", "x", "missing.txt", text], "", 2, b"XYZ\n",
             b"vfejt: missing.txt: cannot be opened: No such file or directory\n"),
            (["encode", "-k", "x", directory], "", 2, b"", b": cannot be read: Is a directory\n"),
            (["analyze", directory], "", 2, b"Letters: 0\n", b"Is a directory"),
            (["encode", "-k", "x", "-t", "nothere.dat"], "a", 2, b"",
             b"vfejt: nothere.dat: cannot be read as a table: code 2: file not found "
             b"(when opening it)\n"),
            (["encode", "-k", "x", "-t", directory], "a", 2, b"",
             b"code 5: access denied (when opening it: it is not a regular file)\n"),
            # An empty name (an unset variable) is a table that is not there, not the default.
            (["encode", "-k", "x", "-t", ""], "a", 2, b"",
             b"vfejt: '': cannot be read as a table: code 2: file not found"),
            (["frobnicate"], "", 2, b"", b"unknown command: frobnicate\nusage:"),
            # An argument is shown as a name is, so that its control bytes cannot act.
            (["fr\x1b[31mob"], "", 2, b"", b"unknown command: 'fr'$'\\033''[31mob'\n"),
            (["encode", "--bad\x1b[2J"], "", 2, b"", b"unknown option: '--bad'$'\\033''[2J'\n"),
            (["encode", "-k", "x", "--json"], "", 2, b"", b"unknown option: --json"),
            (["encode", "-k", "x", "--group", "0"], "", 2, b"",
             b"not a number in range for: --group (1 to 1000)\n"),
            (["analyze", "--max-length"], "", 2, b"", b"a value is needed after: --max-length"),
            ([], "", 2, b"", b"no command given"),
            # --version is answered alone; a word after it is one too many.
            (["--version", "extra"], "", 2, b"", b"vfejt: unexpected argument: extra\nusage:"),
            (["--version", "--help"], "", 2, b"", b"vfejt: unexpected argument: --help\nusage:"),
            # An empty argument still shows, and the option of a bad number
            # is quoted as any other argument is.
            ([""], "", 2, b"", b"vfejt: unknown command: ''\nusage:"),
            (["crack", "--jobs=\x1b[2J"], "", 2, b"",
             b"vfejt: not a number in range for: '--jobs='$'\\033''[2J' (1 to 1024)\n"),
        ]
        for arguments, data, status, stdout, stderr in cases:
            with self.subTest(arguments=arguments):
                run = vfejt(*arguments, data=data, cwd=workdir)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(run.stdout, stdout)
                self.assertIn(stderr, run.stderr)

    def test_file_names_are_shown_quoted(self):
        workdir = self.workdir()
        run = vfejt("encode", "-k", "x", "no such\x1b]0;x\x07.txt", "-t", "a b.dat", cwd=workdir)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr, b"vfejt: 'a b.dat': cannot be read as a table: code 2: "
                                     b"file not found (when opening it)\n")
        run = vfejt("encode", "-q", "-k", "x", "no such\x1b]0;x\x07.txt", cwd=workdir)
        self.assertEqual(run.stderr, b"vfejt: 'no such'$'\\033'']0;x'$'\\a''.txt': cannot be "
                                     b"opened: No such file or directory\n")

    def test_help_and_version(self):
        for arguments, first in ((["--help"], b"usage: vfejt COMMAND"),
                                 (["encode", "--help"], b"usage: vfejt encode"),
                                 (["decode", "-k", "x", "-h"], b"usage: vfejt decode"),
                                 (["analyze", "--help", "--json"], b"usage: vfejt analyze"),
                                 (["--version"], b"vfejt 1.")):
            with self.subTest(arguments=arguments):
                run = vfejt(*arguments)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                self.assertTrue(run.stdout.startswith(first), run.stdout)

    def test_the_table_is_chosen_as_the_program_chooses_it(self):
        bare = self.workdir()
        run = vfejt("encode", "-k", "b", data="a", cwd=bare)
        self.assertEqual((run.returncode, run.stdout), (0, b"B\n"))
        self.assertEqual(run.stderr,
                         b"vfejt: no vtabla.dat here and no -t: the tabula recta is used\n")
        self.assertEqual(vfejt("encode", "-q", "-k", "b", data="a", cwd=bare).stderr, b"")
        beaufort = self.workdir(vtabla("beaufort"))
        run = vfejt("encode", "-k", "b", data="a", cwd=beaufort)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"B\n", b""))
        run = vfejt("encode", "-k", "c", data="a", cwd=beaufort)
        self.assertEqual(run.stdout, b"C\n")
        run = vfejt("encode", "-k", "c", data="b", cwd=beaufort)
        self.assertEqual(run.stdout, b"B\n")

    def test_a_table_that_cannot_decode_is_refused_with_its_columns(self):
        table = bytearray(shipped())
        # Row A, columns B and Q: a letter twice in each of those columns.
        table[1] = table[28 + 1]
        table[16] = table[28 + 16]
        path = self.file_with(bytes(table), "bad.dat")
        run = vfejt("decode", "-t", path, "-k", "x", data="abc")
        self.assertEqual((run.returncode, run.stdout), (1, b""))
        self.assertIn(b": columns B and Q are not permutations of A to Z", run.stderr)
        self.assertEqual(vfejt("encode", "-t", path, "-k", "x", data="abc").returncode, 0)
        analysis = vfejt("analyze", "-t", path, "--json", data="abcdefghij" * 20)
        self.assertEqual(analysis.returncode, 0)
        figures = json.loads(analysis.stdout)
        self.assertEqual((figures["table_decodes"], figures["keys"]), (False, []))

    def test_cells_that_are_no_letter_are_written_as_the_program_shows_them(self):
        table = bytearray(shipped())
        table[1] = ord("#")  # row A, column B
        table[2] = 0x81      # row A, column C: ü
        path = self.file_with(bytes(table), "odd.dat")
        for layout in ([], ["--group", "2"]):
            with self.subTest(layout=layout):
                run = vfejt("encode", "-t", path, "-k", "bcd", *layout, data="aaa")
                self.assertEqual(run.returncode, 0)
                self.assertEqual(run.stdout.decode(),
                                 "#üD\n" if not layout else "#ü D\n")

    def test_an_output_that_cannot_be_written(self):
        with open("/dev/full", "wb") as full:
            run = vfejt("encode", "-q", "-k", "x", data="abc\n" * 10, stdout=full)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr,
                         b"vfejt: standard output: cannot be written: No space left on device\n")

    def test_a_reader_that_goes_away(self):
        text = ("attack at dawn\n" * 200000).encode()
        for command in (["encode", "-k", "x"], ["analyze"]):
            with self.subTest(command[0]):
                run = subprocess.Popen([VFEJT, *command, "-q"], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       start_new_session=True)
                # The reader is gone before the text is in: vfejt cannot have
                # written anything yet.
                run.stdout.close()
                for step in (lambda: run.stdin.write(text), run.stdin.close):
                    try:
                        step()
                    except BrokenPipeError:
                        pass  # vfejt stopped reading once its output had failed
                status = run.wait(timeout=120)
                error = run.stderr.read()
                run.stderr.close()
                self.assertEqual(status, 2)
                self.assertEqual(error, b"vfejt: standard output: cannot be written: "
                                        b"Broken pipe\n")

if __name__ == "__main__":
    unittest.main()
