"""The whole dialogue as a user sees it: the screen row by row, the glyphs of
the Hungarian letters, the normalized text and the ciphertext, keys typed
before the start, redirected standard streams, and a run without a terminal."""

import itertools
import os
import subprocess
import tempfile
import unicodedata
import unittest

from harness import (ANNOUNCEMENT, AT_FINAL_PROMPT, CIPHER_HEADING, CSI_CLEAR, KEY_PROMPT,
                     PLAINTEXT_PROMPT, PROGRAM, TABLE_NOT_FOUND_HINT, PtyRun, TmuxRun, line, make_workdir,
                     remove_workdir, strip_clear)

NO_KEY_LETTER = "A kulcsszövegben nincs kódolásra használható karakter."


def key_letters(key):
    """The letters that make the key stream: an accented Hungarian letter counts
    as its vowel, anything else that is not an ASCII letter is skipped."""
    bases = (unicodedata.normalize("NFD", c)[0].upper() for c in key)
    return "".join(b for b in bases if "A" <= b <= "Z")


def tabula_recta(letters, key):
    """The classical cipher: each letter shifted by its key letter, (p + k) mod 26."""
    shifts = itertools.cycle([ord(k) - ord("A") for k in key])
    return "".join(chr((ord(p) - ord("A") + next(shifts)) % 26 + ord("A")) for p in letters)


# Plaintext typed as UTF-8, what the echo shows, the normalized line, the key.
HUNGARIAN_DIALOGUES = [
    ("Jó napot, Ödön!", "Jó napot, Ödön!", "JONAPOTODON", "citrom"),
    ("Árvíztűrő tükörfúrógép", "árvíztûrô tükörfúrógép", "ARVIZTUROTUKORFUROGEP", "lemon"),
    ("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "áRVíZTûRô TÜKÖRFúRóGÉP", "ARVIZTUROTUKORFUROGEP", "Le Mon"),
    ("ATTACK AT DAWN", "ATTACK AT DAWN", "ATTACKATDAWN", "LEMON"),
]

# What each Hungarian letter is shown as: code page 437 has no ő ű and no
# accented capitals but É Ö Ü, so the nearest glyph of the same letter stands in.
HUNGARIAN_GLYPHS = [
    ("ő", "ô"), ("ű", "û"), ("Á", "á"), ("Í", "í"), ("Ó", "ó"), ("Ú", "ú"), ("Ő", "ô"),
    ("Ű", "û"), ("á", "á"), ("é", "é"), ("í", "í"), ("ó", "ó"), ("ö", "ö"), ("ú", "ú"),
    ("ü", "ü"), ("É", "É"), ("Ö", "Ö"), ("Ü", "Ü"),
]


class DialogueTest(unittest.TestCase):

    def workdir(self, **kwargs):
        path = make_workdir(**kwargs)
        self.addCleanup(remove_workdir, path)
        return path

    def tmux(self, rows=25, cols=80, program=None):
        run = TmuxRun(self.workdir(), rows=rows, cols=cols, program=program)
        self.addCleanup(run.close)
        return run

    def pty(self, **kwargs):
        run = PtyRun(self.workdir(), **kwargs)
        self.addCleanup(run.close)
        return run

    def type_line(self, run, text):
        run.send_text(text)
        run.send_keys("Enter")

    def assert_ended_cleanly(self, run, status=0):
        self.assertEqual(run.exit_status(), status)
        before, after = run.stty_before_and_after()
        self.assertEqual(after, before)

    def test_screen_rows_at_80_columns(self):
        self.assertEqual(tabula_recta("ATTACKATDAWN", "LEMON"), "LXFOPVEFRNHR")  # textbook
        cases = HUNGARIAN_DIALOGUES + [
            # No letter in the plaintext: two empty result lines, whatever the key.
            ("123 !?", "123 !?", "", ""),
            ("", "", "", ""),
        ]
        for typed, shown, normalized, key in cases:
            with self.subTest(plaintext=typed, key=key):
                run = self.tmux()
                run.wait_for_text(PLAINTEXT_PROMPT)
                run.wait_cursor((0, 1))
                self.type_line(run, typed)
                run.wait_for_text(KEY_PROMPT)
                run.wait_cursor((0, 3))
                self.type_line(run, key)
                run.wait_for_text(CIPHER_HEADING)
                run.wait_cursor((0, 8))
                self.type_line(run, "vége")
                self.assert_ended_cleanly(run)
                expected = [PLAINTEXT_PROMPT, shown, KEY_PROMPT, key, ANNOUNCEMENT, normalized,
                            CIPHER_HEADING, tabula_recta(normalized, key_letters(key)), "vége"]
                run.wait_rows(0, expected + [""] * 16, cursor=(0, 9))

    def test_key_without_letters_is_reported_in_place_of_a_ciphertext(self):
        # ä has a glyph but folds to no vowel, so it is no letter either.
        for key in ["", "123", "  ", "?!", "ä"]:
            with self.subTest(key=key):
                run = self.tmux()
                run.wait_for_text(PLAINTEXT_PROMPT)
                self.type_line(run, "alma")
                run.wait_for_text(KEY_PROMPT)
                self.type_line(run, key)
                run.wait_for_text(CIPHER_HEADING)
                self.type_line(run, "")
                self.assert_ended_cleanly(run)
                run.wait_rows(3, [key.rstrip(), ANNOUNCEMENT, "ALMA", CIPHER_HEADING,
                                  NO_KEY_LETTER, ""])

    def test_lines_wrap_right_after_the_last_of_40_columns(self):
        # 51 typed characters, 40 of them letters: the plaintext wraps onto a
        # second row; the key, the normalized text and the ciphertext are
        # exactly one row wide, so each is followed by an empty row.
        plaintext = "Ez a sor hosszabb, mint negyven betű: pont negyven!"
        shown = plaintext.replace("ű", "û")
        normalized = "EZASORHOSSZABBMINTNEGYVENBETUPONTNEGYVEN"
        key = "negyvenbetusKULCSpontosannegyvenbetuhosz"
        self.assertEqual((len(plaintext), len(normalized), len(key)), (51, 40, 40))
        run = self.tmux(cols=40)
        run.wait_for_text(PLAINTEXT_PROMPT)
        run.send_text(plaintext[:40])
        # The wrap comes with the 40th character, not the 41st.
        run.wait_rows(1, [shown[:40], ""], cursor=(0, 2))
        self.type_line(run, plaintext[40:])
        run.wait_for_text(KEY_PROMPT)
        run.wait_cursor((0, 4))
        self.type_line(run, key)
        run.wait_for_text(CIPHER_HEADING)
        run.wait_cursor((0, 12))
        self.type_line(run, "ok")
        self.assert_ended_cleanly(run)
        expected = [PLAINTEXT_PROMPT, shown[:40], shown[40:], KEY_PROMPT, key, "",
                    ANNOUNCEMENT, normalized, "", CIPHER_HEADING,
                    tabula_recta(normalized, key_letters(key)), "", "ok"]
        run.wait_rows(0, expected + [""] * 12, cursor=(0, 13))

    def test_hungarian_letters_are_echoed_as_their_glyphs(self):
        run = self.pty()
        run.expect(PLAINTEXT_PROMPT.encode() + b"\r\n")
        for typed, shown in HUNGARIAN_GLYPHS:
            with self.subTest(letter=typed):
                run.exchange(typed, shown)
        run.exchange("\r", b"\r\n" + line(KEY_PROMPT))
        # Every one of them keeps its vowel in the normalized text.
        run.send("k\r")
        run.expect(ANNOUNCEMENT.encode() + b"\r\nOUAIOUOUAEIOOUUEOU\r\n")
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_hungarian_letters_show_in_tmux(self):
        typed = "".join(t for t, _ in HUNGARIAN_GLYPHS)
        shown = "".join(s for _, s in HUNGARIAN_GLYPHS)
        run = self.tmux()
        run.wait_for_text(PLAINTEXT_PROMPT)
        run.send_text(typed)
        run.wait_rows(1, [shown], cursor=(len(shown), 1))

    def test_keys_typed_before_the_start_run_the_whole_dialogue(self):
        # The terminal is still in line mode, so each Enter arrives as LF; a
        # Ctrl-F among them recalls the plaintext as the key.
        cases = [
            (b"Jo napot, Odon!\nlemon\nvege\n", "Jo napot, Odon!", "JONAPOTODON", "lemon",
             "vege"),
            ("tükör\n\x06\n\n".encode(), "tükör", "TUKOR", "tükör", ""),
        ]
        for prefill, plaintext, normalized, key, final in cases:
            with self.subTest(prefill=prefill):
                run = self.pty(prefill=prefill)
                self.assertEqual(run.wait(), 0)
                expected = "\r\n".join([
                    PLAINTEXT_PROMPT, plaintext, KEY_PROMPT, key, ANNOUNCEMENT, normalized,
                    CIPHER_HEADING, tabula_recta(normalized, key_letters(key)), final, ""])
                self.assertEqual(strip_clear(run.output), expected.encode())
                self.assertEqual(run.stdout, b"")
                self.assertEqual(run.typed_ahead_left(), 0)
                self.assertEqual(run.stty_now(), run.stty_before)

    def test_keys_typed_behind_the_final_enter_stay_for_the_shell(self):
        # The final line and the next command for the shell arrive in one
        # write, as a paste or a fast typist gives them.
        run = self.pty()
        run.expect((PLAINTEXT_PROMPT + "\r\n").encode())
        run.send("alma\r")
        run.expect((KEY_PROMPT + "\r\n").encode())
        run.send("fa\r")
        run.expect((CIPHER_HEADING + "\r\n").encode())
        run.expect(b"FLRA\r\n")  # ALMA under FAFA
        run.send("vege\rls -l\r")
        self.assertEqual(run.wait(), 0)
        self.assertTrue(run.output.endswith(b"vege\r\n"), run.output)
        self.assertEqual(run.typed_ahead_left(), len("ls -l\r"))
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_redirected_standard_streams_do_not_change_the_dialogue(self):
        scratch = tempfile.mkdtemp(prefix="vigenere-e2e-streams-")
        self.addCleanup(remove_workdir, scratch)
        stdin_path = os.path.join(scratch, "in")
        stdout_path = os.path.join(scratch, "out")
        with open(stdin_path, "wb") as f:
            f.write(b"from the file\nnot a key\n\n")
        with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
            run = self.pty(stdin=stdin, stdout=stdout)
        run.expect(PLAINTEXT_PROMPT.encode() + b"\r\n")
        run.exchange("alma\r", b"alma\r\n" + line(KEY_PROMPT))
        run.send("fa\r")
        run.expect(AT_FINAL_PROMPT)
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        expected = "\r\n".join([PLAINTEXT_PROMPT, "alma", KEY_PROMPT, "fa", ANNOUNCEMENT,
                                "ALMA", CIPHER_HEADING, tabula_recta("ALMA", "FA"), ""])
        self.assertEqual(strip_clear(run.output), (expected + "\r\n").encode())
        with open(stdout_path, "rb") as f:
            self.assertEqual(f.read(), b"")
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_report_line_goes_to_redirected_standard_output(self):
        scratch = tempfile.mkdtemp(prefix="vigenere-e2e-streams-")
        self.addCleanup(remove_workdir, scratch)
        stdout_path = os.path.join(scratch, "out")
        with open(stdout_path, "wb") as stdout:
            run = PtyRun(self.workdir(table=False), stdout=stdout)
        self.addCleanup(run.close)
        self.assertEqual(run.wait(), 2)
        with open(stdout_path, "rb") as f:
            self.assertEqual(f.read(), b"Runtime error 002 at 0001:0010.\r\n")
        self.assertEqual(run.output, CSI_CLEAR)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_a_closed_standard_output_keeps_the_status_of_the_stop(self):
        # Nobody reads the report: the write fails, and the status is still the code.
        reader, writer = os.pipe()
        os.close(reader)
        with os.fdopen(writer, "wb") as stdout:
            run = PtyRun(self.workdir(table=False), stdout=stdout)
        self.addCleanup(run.close)
        self.assertEqual(run.wait(), 2)
        self.assertRegex(run.stderr, TABLE_NOT_FOUND_HINT)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_redirected_standard_streams_in_tmux(self):
        scratch = tempfile.mkdtemp(prefix="vigenere-e2e-streams-")
        self.addCleanup(remove_workdir, scratch)
        stdin_path = os.path.join(scratch, "in")
        stdout_path = os.path.join(scratch, "out")
        with open(stdin_path, "wb") as f:
            f.write(b"from the file\n")
        run = self.tmux(program="'%s' < '%s' > '%s'" % (PROGRAM, stdin_path, stdout_path))
        run.wait_for_text(PLAINTEXT_PROMPT)
        run.wait_cursor((0, 1))
        self.type_line(run, "körte")
        run.wait_for_text(KEY_PROMPT)
        self.type_line(run, "alma")
        run.wait_for_text(CIPHER_HEADING)
        self.type_line(run, "")
        self.assert_ended_cleanly(run)
        run.wait_rows(0, [PLAINTEXT_PROMPT, "körte", KEY_PROMPT, "alma", ANNOUNCEMENT, "KORTE",
                          CIPHER_HEADING, tabula_recta("KORTE", "ALMA"), ""])
        with open(stdout_path, "rb") as f:
            self.assertEqual(f.read(), b"")

    def test_without_a_terminal_one_line_on_standard_error_and_status_1(self):
        # The table is not looked at: neither a missing one nor a directory in
        # its place changes the outcome.
        for name, spoil in [("shipped table", None), ("no table", os.remove),
                            ("directory", lambda path: os.remove(path) or os.mkdir(path))]:
            with self.subTest(name):
                cwd = self.workdir()
                if spoil:
                    spoil(os.path.join(cwd, "vtabla.dat"))
                done = subprocess.run([PROGRAM], cwd=cwd, stdin=subprocess.DEVNULL,
                                      capture_output=True, start_new_session=True, timeout=10)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr.count(b"\n"), 1, done.stderr)
                self.assertTrue(done.stderr.endswith(b"\n"), done.stderr)
                self.assertGreater(len(done.stderr.strip()), 10)
                self.assertNotIn(CSI_CLEAR, done.stderr)


if __name__ == "__main__":
    unittest.main()
