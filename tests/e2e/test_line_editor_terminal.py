"""The line editor in a real terminal: the length limit, the removal and recall
keys, the keys it ignores (control strings and mouse reports among them), Esc
followed at once by another key, and Backspace across a row the line wrapped
over.

The pseudo-terminal runs check the bytes each key writes; the tmux runs check
what the screen and its cursor show. A line's content is read back with Ctrl-F
at the next prompt, which recalls the previous line as typed."""

import unittest

from harness import (ANNOUNCEMENT, AT_FINAL_PROMPT, CIPHER_HEADING, KEY_PROMPT, PLAINTEXT_PROMPT,
                     PtyRun, TmuxRun, line, make_workdir, remove_workdir, written)
from test_dialogue import key_letters, tabula_recta

LIMIT = 126
SENTINEL = "|"

# Keys that change neither the line nor the screen, as bytes a terminal sends.
IGNORED_KEY_BYTES = [
    ("Tab", b"\t"),
    ("Ctrl-Z", b"\x1a"),
    ("Ctrl-\\", b"\x1c"),
    ("Ctrl-@", b"\x00"),
    ("Ctrl-B", b"\x02"),
    ("Ctrl-E", b"\x05"),
    ("Ctrl-G", b"\x07"),
    ("Ctrl-L", b"\x0c"),
    ("Ctrl-Q", b"\x11"),
    ("Ctrl-V", b"\x16"),
    ("Ctrl-W", b"\x17"),
    ("Ctrl-]", b"\x1d"),
    ("Up", b"\x1b[A"),
    ("Down", b"\x1b[B"),
    ("Right", b"\x1b[C"),
    ("Left", b"\x1b[D"),
    ("Up in application mode", b"\x1bOA"),
    ("Home", b"\x1b[H"),
    ("End", b"\x1b[F"),
    ("Home, vt style", b"\x1b[1~"),
    ("Insert", b"\x1b[2~"),
    ("Delete", b"\x1b[3~"),
    ("Page Up", b"\x1b[5~"),
    ("Ctrl-Right", b"\x1b[1;5C"),
    ("F1", b"\x1bOP"),
    ("F5", b"\x1b[15~"),
    ("F12", b"\x1b[24~"),
    ("a character without a glyph", "€".encode()),
    ("a control glyph typed as a character", "☺".encode()),
    # Strings a terminal or a paste may send, up to BEL or ST, and mouse reports.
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

ERASE = b"\b \b"

# The same keys as tmux names them.
IGNORED_TMUX_KEYS = ["Tab", "C-z", "C-\\", "Up", "Down", "Left", "Right", "Home", "End", "IC",
                     "DC", "PPage", "NPage", "F1", "F5", "F12", "C-Right"]


class LineEditorTest(unittest.TestCase):

    def workdir(self):
        path = make_workdir()
        self.addCleanup(remove_workdir, path)
        return path

    def pty(self, **kwargs):
        run = PtyRun(self.workdir(), **kwargs)
        self.addCleanup(run.close)
        run.expect((PLAINTEXT_PROMPT + "\r\n").encode())
        return run

    def tmux(self, **kwargs):
        run = TmuxRun(self.workdir(), **kwargs)
        self.addCleanup(run.close)
        run.wait_for_text(PLAINTEXT_PROMPT)
        run.wait_cursor((0, 1))
        return run

    def enter_plaintext(self, run):
        run.exchange("\r", b"\r\n" + line(KEY_PROMPT))

    def recalled_plaintext(self, run, expected):
        """At the key prompt: Ctrl-F must bring back `expected`, the plaintext line."""
        run.exchange("\x06" + SENTINEL, written(expected + SENTINEL))

    def finish(self, run, key_rest="\r"):
        run.send(key_rest)
        run.expect(AT_FINAL_PROMPT)
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_the_127th_character_is_ignored_without_echo(self):
        run = self.pty()
        # The alphabet repeats: the tail of the echo shows up part of the way too.
        text = ("abcdefghijklmnopqrstuvwxyz" * 5)[:LIMIT]
        run.exchange(text, written(text))
        # Neither the extra keys nor the line's end makes a sound or shows anything;
        # Backspace then removes the 126th character and the next key takes its place.
        run.exchange("XY\x7f" + SENTINEL, b"\b \b" + SENTINEL.encode())
        self.enter_plaintext(run)
        # The line holds 126 characters, the last one typed after the Backspace.
        run.exchange("\x06", written(text[:125] + SENTINEL))
        # The key line is full as well.
        run.exchange("Z\x7f", b"\b \b")
        self.finish(run)

    def test_the_limit_on_the_screen(self):
        run = self.tmux()
        line = ("0123456789" * 13)[:LIMIT]
        run.send_text(line)
        run.wait_cursor((LIMIT - 80, 2))
        run.send_text("X")
        run.send_keys("BSpace")
        run.wait_cursor((LIMIT - 81, 2))
        run.send_text("Q")
        run.wait_rows(1, [line[:80], line[80:125] + "Q", ""], cursor=(LIMIT - 80, 2))

    def test_backspace_keys_remove_the_last_character(self):
        for name, key in [("DEL", "\x7f"), ("BS", "\x08"), ("Ctrl-S", "\x13")]:
            with self.subTest(name):
                run = self.pty()
                run.exchange("abc", "abc")
                run.exchange(key + key + "d", b"\b \b\b \bd")
                # On an empty line it does nothing at all.
                run.exchange(key + key, "\b \b\b \b")
                run.exchange(key + "e", "e")
                self.enter_plaintext(run)
                self.recalled_plaintext(run, "e")
                self.finish(run)

    def test_backspace_keys_on_the_screen(self):
        run = self.tmux()
        run.send_text("abcdef")
        run.wait_cursor((6, 1))
        for key, column in [("BSpace", 5), ("C-h", 4), ("C-s", 3)]:
            with self.subTest(key):
                run.send_keys(key)
                run.wait_rows(1, ["abcdef"[:column]], cursor=(column, 1))

    def test_esc_and_ctrl_a_clear_the_line(self):
        for key, tmux_key in [("\x1b", "Escape"), ("\x01", "C-a")]:
            with self.subTest(tmux_key):
                run = self.tmux()
                run.send_text("hello world")
                run.wait_cursor((11, 1))
                run.send_keys(tmux_key)
                # Wait for the cleared line: an Esc followed at once by [ or O starts a sequence.
                run.wait_rows(1, [""], cursor=(0, 1))
                run.send_text("x")
                run.wait_rows(1, ["x"], cursor=(1, 1))
                run.send_keys("Enter")
                run.wait_for_text(KEY_PROMPT)
                # The line holds only what was typed after the clear.
                run.send_keys("C-f")
                run.wait_rows(3, ["x"], cursor=(1, 3))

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
        for name, keys, echo, held in cases:
            with self.subTest(name):
                run = self.pty()
                run.exchange("hello", "hello")
                run.exchange(keys, ERASE * 5 + echo.encode())
                self.enter_plaintext(run)
                self.recalled_plaintext(run, held)
                self.finish(run)

    def test_esc_followed_at_once_by_enter_ends_the_line(self):
        run = self.pty()
        run.exchange("hello", "hello")
        run.exchange("\x1b\r", ERASE * 5 + b"\r\n" + line(KEY_PROMPT))
        # The line ended empty, so nothing is there to recall.
        self.recalled_plaintext(run, "")
        self.finish(run)

    def test_esc_typed_ahead_removes_the_line_and_keeps_the_keys_after_it(self):
        # Typed while the program starts: the terminal is still in line mode,
        # so each Enter arrives as LF.
        cases = [
            ("letters after Esc", b"abc\x1bdef\ntitkos\n\n", "DEF", "titkos"),
            ("Enter right after Esc", b"abc\x1b\nkulcs\n\n", "", "kulcs"),
        ]
        for name, prefill, normalized, key in cases:
            with self.subTest(name):
                run = PtyRun(self.workdir(), prefill=prefill)
                self.addCleanup(run.close)
                self.assertEqual(run.wait(), 0)
                results = "\r\n".join([ANNOUNCEMENT, normalized, CIPHER_HEADING,
                                        tabula_recta(normalized, key_letters(key)), "", ""])
                self.assertTrue(run.output.endswith(results.encode()), run.output)
                self.assertEqual(run.typed_ahead_left(), 0)
                self.assertEqual(run.stty_now(), run.stty_before)

    def test_a_byte_that_cannot_belong_to_a_string_is_a_key_of_its_own(self):
        # The string ends in front of it; an Enter is never swallowed.
        cases = [
            # name, keys after "ab", what they write, the line
            ("Enter inside an OSC", b"\x1b]52;c;abc\r", b"\r\n" + line(KEY_PROMPT), "ab"),
            ("Enter inside a mouse report", b"\x1b[M \r", b"\r\n" + line(KEY_PROMPT), "ab"),
            ("Backspace inside an OSC", b"\x1b]0\x7f", ERASE, "a"),
            ("ESC inside an OSC that begins no terminator", b"\x1b]0;t\x1bx", ERASE * 2 + b"x",
             "x"),
        ]
        for name, keys, writes, held in cases:
            with self.subTest(name):
                run = self.pty()
                run.exchange("ab", "ab")
                run.exchange(keys, writes)
                if not writes.endswith(line(KEY_PROMPT)):
                    self.enter_plaintext(run)
                self.recalled_plaintext(run, held)
                self.finish(run)

    def test_esc_joined_to_the_next_key_on_the_screen(self):
        run = self.tmux()
        run.send_text("hello world")
        run.wait_cursor((11, 1))
        # M-d is ESC d in one piece: the line goes, and d is typed.
        run.send_keys("M-d")
        run.send_text("ef")
        run.wait_rows(1, ["def"], cursor=(3, 1))
        run.send_keys("Enter")
        run.wait_for_text(KEY_PROMPT)
        run.send_keys("C-f")
        run.wait_rows(3, ["def"], cursor=(3, 3))

    def test_ctrl_a_on_an_empty_line_writes_nothing(self):
        run = self.pty()
        run.exchange("\x01\x01f", "f")

    def test_recall_across_lines(self):
        run = self.pty()
        # Nothing to recall before the first line.
        run.exchange("\x06\x04a", "a")
        run.exchange("lma fa", "lma fa")
        self.enter_plaintext(run)
        # One character, then up to the previous line's end.
        run.exchange("\x04", "a")
        run.exchange("\x04", "l")
        run.exchange("\x06", "ma fa")
        run.exchange("\x06" + SENTINEL, SENTINEL)
        # Removed characters come back; the line grown past the old end moves the limit.
        run.exchange("\x7f\x7f\x7f", "\b \b" * 3)
        run.exchange("\x06", "fa|")
        run.exchange("Kulcs", "Kulcs")
        run.exchange("\x01", "\b \b" * len("alma fa|Kulcs"))
        run.exchange("\x06", "alma fa|Kulcs")
        run.send("\r")
        run.expect(AT_FINAL_PROMPT)
        # At the final prompt the key comes back as typed, not upper-cased.
        run.exchange("\x06", "alma fa|Kulcs")
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_recall_stops_at_the_end_of_the_previous_line(self):
        # After a short key line the buffer still holds the tail of the longer
        # plaintext; at the final prompt it lies past the recall limit.
        run = self.pty()
        run.exchange("abcdefghij", "abcdefghij")
        self.enter_plaintext(run)
        run.send("xy\r")
        run.expect(AT_FINAL_PROMPT)
        run.exchange("xyzw", "xyzw")
        run.exchange("\x06\x04" + SENTINEL, SENTINEL)
        run.send("\r")
        self.assertEqual(run.wait(), 0)

    def test_ignored_keys_write_nothing_and_leave_the_line(self):
        run = self.pty()
        run.exchange("ab", "ab")
        for name, key in IGNORED_KEY_BYTES:
            with self.subTest(name):
                run.exchange(key + SENTINEL.encode(), SENTINEL)
        self.enter_plaintext(run)
        self.recalled_plaintext(run, "ab" + SENTINEL * len(IGNORED_KEY_BYTES))
        self.finish(run)

    def test_ignored_keys_on_the_screen(self):
        run = self.tmux()
        run.send_text("ab")
        run.wait_cursor((2, 1))
        run.send_keys(*IGNORED_TMUX_KEYS)
        run.send_text("c")
        run.wait_rows(0, [PLAINTEXT_PROMPT, "abc", ""], cursor=(3, 1))
        run.send_keys("Enter")
        run.wait_for_text(KEY_PROMPT)
        run.send_keys("C-f")
        run.wait_rows(3, ["abc"], cursor=(3, 3))

    def test_backspace_across_a_wrapped_row(self):
        width = 40
        run = self.tmux(cols=width)
        line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh"[:width + 1]
        run.send_text(line[:width])
        run.wait_cursor((0, 2))  # the wrap comes right after the last column
        run.send_text(line[width])
        run.wait_cursor((1, 2))
        steps = [
            # key, cursor after it, rows 1 and 2 after it
            ("BSpace", (0, 2), [line[:width], ""]),
            ("BSpace", (width - 1, 1), [line[:width - 1], ""]),
            ("BSpace", (width - 2, 1), [line[:width - 2], ""]),
        ]
        for key, cursor, rows in steps:
            with self.subTest(key=key, cursor=cursor):
                run.send_keys(key)
                run.wait_rows(1, rows, cursor=cursor)
        # The next keys land on the cells the removals left.
        run.send_text("yz")
        run.wait_rows(1, [line[:width - 2] + "yz", ""], cursor=(0, 2))
        run.send_text("!")
        run.wait_cursor((1, 2))
        run.send_keys("Escape")
        run.wait_rows(1, ["", ""], cursor=(0, 1))


if __name__ == "__main__":
    unittest.main()
