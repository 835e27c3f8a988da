"""Esc followed at once by another key, the strings a terminal or a paste may
send (OSC, DCS, APC, PM, SOS) and mouse reports, in a pseudo-terminal and in
tmux.

Esc followed at once by a key removes the line and then types the key, as
tmux and GNU screen send it when their escape-time joins the two; a control
string or a mouse report is one ignored key, and a byte that cannot belong to
it (an Enter) is a key of its own."""

import re
import unittest

from harness import (ANNOUNCEMENT, CIPHER_HEADING, KEY_PROMPT, PLAINTEXT_PROMPT, PtyRun, TmuxRun,
                     make_workdir, remove_workdir)
from test_dialogue import key_letters, tabula_recta

SENTINEL = "|"
AT_FINAL_PROMPT = re.compile(CIPHER_HEADING.encode() + b"\r\n[^\r\n]*\r\n")
ERASE = b"\b \b"

# Input that is one ignored key from its first byte to its last.
IGNORED_STRINGS = [
    ("OSC 52 ended by BEL", b"\x1b]52;c;SGVsbG8=\x07"),
    ("OSC title ended by ST", b"\x1b]0;title\x1b\\"),
    ("OSC with UTF-8 text", "\x1b]2;árvíztűrő\x07".encode()),
    ("DCS reply", b"\x1bP1$r0m\x1b\\"),
    ("APC", b"\x1b_Gi=1;OK\x1b\\"),
    ("PM", b"\x1b^note\x07"),
    ("SOS", b"\x1bXtext\x07"),
    ("mouse click, press and release", b"\x1b[M 3*\x1b[M#3*"),
    ("mouse wheel", b"\x1b[Ma3*"),
    ("mouse report with high bytes", b"\x1b[M \xf0\xe0"),
    ("mouse report, UTF-8 form", "\x1b[M \u00c0\u00a5".encode()),
    ("mouse report, SGR form", b"\x1b[<0;10;5M\x1b[<0;10;5m"),
    ("mouse report, urxvt form", b"\x1b[32;10;5M"),
]


class EscapeKeysTest(unittest.TestCase):

    def workdir(self):
        path = make_workdir()
        self.addCleanup(remove_workdir, path)
        return path

    def pty(self, **kwargs):
        run = PtyRun(self.workdir(), **kwargs)
        self.addCleanup(run.close)
        return run

    def at_first_prompt(self):
        run = self.pty()
        run.expect((PLAINTEXT_PROMPT + "\r\n").encode())
        return run

    def recalled_plaintext(self, run, expected):
        """Ends the plaintext and recalls it with Ctrl-F at the key prompt."""
        run.exchange("\r", KEY_PROMPT + "\r\n")
        self.assertEqual(run.exchange("\x06" + SENTINEL, SENTINEL),
                         (expected + SENTINEL).encode())

    def finish(self, run):
        run.send("\r")
        run.expect(AT_FINAL_PROMPT)
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_esc_followed_at_once_by_a_key_removes_the_line_and_types_the_key(self):
        # Esc and the key in one write, as a multiplexer joins them, and
        # Alt+key from a terminal that sends ESC before the key.
        cases = [
            ("letters", "\x1bdef", "def", "def"),
            ("Alt+letter", "\x1bx", "x", "x"),
            ("character", "\x1bé", "é", "é"),
            ("Hungarian capital", "\x1bŐ", "ô", "ô"),
            ("Backspace", "\x1b\x7fz", "z", "z"),
            ("Ctrl-F brings the removed line back", "\x1b\x06", "hello", "hello"),
            ("second Esc", "\x1b\x1bz", "z", "z"),
        ]
        for name, keys, echo, line in cases:
            with self.subTest(name):
                run = self.at_first_prompt()
                run.exchange("hello", "hello")
                self.assertEqual(run.exchange(keys, echo), ERASE * 5 + echo.encode())
                self.recalled_plaintext(run, line)
                self.finish(run)

    def test_esc_followed_at_once_by_enter_ends_the_line(self):
        run = self.at_first_prompt()
        run.exchange("hello", "hello")
        self.assertEqual(run.exchange("\x1b\r", KEY_PROMPT + "\r\n"),
                         ERASE * 5 + ("\r\n" + KEY_PROMPT + "\r\n").encode())
        self.finish(run)

    def test_esc_typed_ahead_removes_the_line_and_keeps_the_keys_after_it(self):
        # The keys are typed while the program starts: the terminal is still
        # in line mode, so each Enter arrives as LF.
        cases = [
            ("letters after Esc", b"abc\x1bdef\ntitkos\n\n", "DEF"),
            ("Enter right after Esc", b"abc\x1b\nkulcs\n\n", ""),
        ]
        for name, prefill, normalized in cases:
            with self.subTest(name):
                run = self.pty(prefill=prefill)
                self.assertEqual(run.wait(), 0)
                key = prefill.split(b"\n")[-3].decode()
                expected = "\r\n".join([ANNOUNCEMENT, normalized, CIPHER_HEADING,
                                        tabula_recta(normalized, key_letters(key)), "", ""])
                self.assertTrue(run.output.endswith(expected.encode()), run.output)
                self.assertEqual(run.typed_ahead_left(), 0)
                self.assertEqual(run.stty_now(), run.stty_before)

    def test_strings_and_mouse_reports_are_ignored_keys(self):
        run = self.at_first_prompt()
        run.exchange("ab", "b")
        for name, key in IGNORED_STRINGS:
            with self.subTest(name):
                self.assertEqual(run.exchange(key + SENTINEL.encode(), SENTINEL),
                                 SENTINEL.encode())
        self.recalled_plaintext(run, "ab" + SENTINEL * len(IGNORED_STRINGS))
        self.finish(run)

    def test_a_byte_that_cannot_belong_to_a_string_is_a_key(self):
        # The string ends in front of it; an Enter is never swallowed.
        cases = [
            # name, keys after "ab", the echo of their last key, the line
            ("Enter inside an OSC", b"\x1b]52;c;abc\r", KEY_PROMPT + "\r\n", "ab"),
            ("Enter inside a mouse report", b"\x1b[M \r", KEY_PROMPT + "\r\n", "ab"),
            ("Backspace inside an OSC", b"\x1b]0\x7f", "\b \b", "a"),
            ("ESC inside an OSC that starts no terminator", b"\x1b]0;t\x1bx", "x", "x"),
        ]
        for name, keys, last_echo, line in cases:
            with self.subTest(name):
                run = self.at_first_prompt()
                run.exchange("ab", "b")
                run.exchange(keys, last_echo)
                if last_echo != KEY_PROMPT + "\r\n":
                    run.exchange("\r", KEY_PROMPT + "\r\n")
                self.assertEqual(run.exchange("\x06" + SENTINEL, SENTINEL),
                                 (line + SENTINEL).encode())
                self.finish(run)

    def test_esc_joined_to_the_next_key_in_tmux(self):
        run = TmuxRun(self.workdir())
        self.addCleanup(run.close)
        run.wait_for_text(PLAINTEXT_PROMPT)
        run.wait_cursor((0, 1))
        run.send_text("hello world")
        run.wait_cursor((11, 1))
        # M-d is ESC d in one piece: the line goes, and d is typed.
        run.send_keys("M-d")
        run.send_text("ef")
        run.wait_cursor((3, 1))
        self.assertEqual(run.screen()[1], "def")
        run.send_keys("Enter")
        run.wait_for_text(KEY_PROMPT)
        run.send_keys("C-f")
        run.wait_cursor((3, 3))
        self.assertEqual(run.screen()[3], "def")


if __name__ == "__main__":
    unittest.main()
