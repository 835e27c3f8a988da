"""Every way the program ends other than the final Enter: a table file that
cannot be read, the break key, and the termination signals. Each leaves the
terminal settings as they were before the run."""

import os
import signal
import termios
import unittest

from harness import (AT_FINAL_PROMPT, CSI_CLEAR, KEY_PROMPT, PLAINTEXT_PROMPT,
                     TABLE_NOT_FOUND_HINT, PtyRun, TmuxRun, line, make_workdir, remove_workdir,
                     strip_clear)

BREAK_STATUS = 255


def report(code):
    # 0001:0010 is where the open of the table file is checked.
    return b"Runtime error %03d at 0001:0010.\r\n" % code


def no_table(path):
    pass


def directory(path):
    os.mkdir(path)


def fifo(path):
    os.mkfifo(path)


def dangling_link(path):
    os.symlink("nowhere.dat", path)


def link_to_itself(path):
    os.symlink(os.path.basename(path), path)


# How the table file is spoiled, and the code that the open's check reports.
# Only a file not found (code 2) adds the hint where the installed table is.
UNREADABLE_TABLES = [
    ("missing", no_table, 2),
    ("dangling link", dangling_link, 2),
    ("link loop", link_to_itself, 3),
    ("directory", directory, 5),
    ("fifo", fifo, 5),
]

# Each prompt: the lines entered before it, the text typed on its own line so
# far, and the row of that line on the screen.
PROMPTS = [
    ("plaintext", [], "félig", 1),
    ("plaintext, empty line", [], "", 1),
    ("key", ["alma"], "kul", 3),
    ("final line", ["alma", "fa"], "vé", 8),
]

# What the program has written when it waits at the prompt after n lines.
AWAITING = [line(PLAINTEXT_PROMPT), line(KEY_PROMPT), AT_FINAL_PROMPT]


class EndingsTest(unittest.TestCase):

    def workdir(self, spoil=None):
        path = make_workdir(table=spoil is None)
        self.addCleanup(remove_workdir, path)
        if spoil:
            spoil(os.path.join(path, "vtabla.dat"))
        return path

    def pty(self, cwd=None, **kwargs):
        run = PtyRun(cwd or self.workdir(), **kwargs)
        self.addCleanup(run.close)
        return run

    def tmux(self, cwd=None, **kwargs):
        run = TmuxRun(cwd or self.workdir(), **kwargs)
        self.addCleanup(run.close)
        return run

    def pty_at_prompt(self, lines, typed, **kwargs):
        """A run waiting for a key at a prompt, with `typed` echoed on its line."""
        run = self.pty(**kwargs)
        run.expect(AWAITING[0])
        for count, entered in enumerate(lines, 1):
            run.send(entered + "\r")
            run.expect(AWAITING[count])
        if typed:
            run.exchange(typed, typed)
        return run

    def assert_settings_restored(self, run):
        self.assertEqual(run.stty_now(), run.stty_before)

    def test_unreadable_table_stops_with_the_report_line_and_no_prompt(self):
        for name, spoil, code in UNREADABLE_TABLES:
            with self.subTest(name):
                run = self.pty(self.workdir(spoil))
                self.assertEqual(run.wait(), code)
                self.assertEqual(run.stdout, report(code))
                if code == 2:
                    self.assertRegex(run.stderr, TABLE_NOT_FOUND_HINT)
                else:
                    self.assertEqual(run.stderr, b"")
                self.assertIn(CSI_CLEAR, run.output)
                self.assertEqual(strip_clear(run.output), b"")
                self.assert_settings_restored(run)

    def test_unreadable_table_on_the_screen(self):
        for name, spoil, code in UNREADABLE_TABLES[::3]:
            with self.subTest(name):
                workdir = self.workdir(spoil)
                run = self.tmux(workdir)
                self.assertEqual(run.exit_status(), code)
                # The report follows the cleared screen on its top row; the
                # hint on standard error, when there is one, on the rows below.
                hint = self.pty(workdir)
                hint.wait()
                text = hint.stderr.decode().rstrip("\n")
                hint_rows = [text[at:at + 80].rstrip() for at in range(0, len(text), 80)]
                run.wait_rows(0, [report(code).decode().rstrip()] + hint_rows
                              + [""] * (24 - len(hint_rows)), cursor=(0, 1 + len(hint_rows)))
                before, after = run.stty_before_and_after()
                self.assertEqual(after, before)

    def test_ctrl_c_at_each_prompt_on_the_screen(self):
        for name, before, typed, row in PROMPTS:
            with self.subTest(name):
                run = self.tmux()
                run.wait_for_text(PLAINTEXT_PROMPT)
                for entered in before:
                    run.send_text(entered)
                    run.send_keys("Enter")
                run.wait_cursor((0, row))
                if typed:
                    run.send_text(typed)
                    run.wait_cursor((len(typed), row))
                run.send_keys("C-c")
                self.assertEqual(run.exit_status(), BREAK_STATUS)
                run.wait_rows(row, [typed + "^C"] + [""] * (24 - row), cursor=(0, row + 1))
                before_stty, after_stty = run.stty_before_and_after()
                self.assertEqual(after_stty, before_stty)

    def test_ctrl_c_discards_the_keys_typed_after_it(self):
        for name, before, typed, _ in PROMPTS:
            with self.subTest(name):
                run = self.pty_at_prompt(before, typed)
                # One write: the keys behind Ctrl-C are queued before the break is
                # acted on, more of them than the program reads at once.
                run.send("\x03" + "rest" * 250 + "\r")
                self.assertEqual(run.wait(), BREAK_STATUS)
                self.assertTrue(run.output.endswith((typed + "^C\r\n").encode()), run.output)
                self.assertNotIn(b"rest", run.output)
                self.assertEqual(run.typed_ahead_left(), 0)
                self.assertEqual(run.stdout, b"")
                self.assert_settings_restored(run)

    def test_the_break_key_is_the_terminals_interrupt_character_as_found(self):
        def signals_off(attributes):
            attributes[3] &= ~termios.ISIG

        def interrupt_on_ctrl_t(attributes):
            attributes[6][termios.VINTR] = b"\x14"

        # The settings the terminal is found with, the key that breaks, and
        # the Ctrl-C byte that is then only an ignored control key (or not).
        cases = [
            ("signals off", signals_off, "\x03"),
            ("interrupt on Ctrl-T", interrupt_on_ctrl_t, "\x14"),
        ]
        for name, settings, break_key in cases:
            with self.subTest(name):
                run = self.pty_at_prompt([], "ab", settings=settings)
                if break_key != "\x03":
                    run.exchange("\x03c", "c")  # Ctrl-C: ignored
                written = len(run.output)
                run.send(break_key)
                self.assertEqual(run.wait(), BREAK_STATUS)
                self.assertEqual(run.output[written:], b"^C\r\n")
                self.assert_settings_restored(run)

    def test_interrupt_signal_while_a_key_is_awaited_is_the_break(self):
        for name, before, typed, _ in PROMPTS:
            with self.subTest(name):
                run = self.pty_at_prompt(before, typed)
                written = len(run.output)
                run.signal(signal.SIGINT)
                self.assertEqual(run.wait(), BREAK_STATUS)
                self.assertEqual(run.output[written:], b"^C\r\n")
                self.assertEqual(run.stdout, b"")
                self.assert_settings_restored(run)

    def test_termination_signals_end_with_255_and_nothing_written(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            for name, before, typed, _ in PROMPTS[::2]:
                with self.subTest(signal=number.name, prompt=name):
                    run = self.pty_at_prompt(before, typed)
                    written = len(run.output)
                    run.signal(number)
                    self.assertEqual(run.wait(), BREAK_STATUS)
                    self.assertEqual(run.output[written:], b"")
                    self.assertEqual((run.stdout, run.stderr), (b"", b""))
                    self.assert_settings_restored(run)

    def test_while_it_runs_the_terminal_is_raw_and_otherwise_as_found(self):
        run = self.pty_at_prompt([], "")
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = run.settings_before
        # Keys come as typed: no CR/NL translation, no flow control (Ctrl-S
        # and Ctrl-Q are keys), no stripping; the program draws every byte.
        iflag &= ~(termios.IGNBRK | termios.BRKINT | termios.PARMRK | termios.ISTRIP
                   | termios.INLCR | termios.IGNCR | termios.ICRNL | termios.IXON
                   | termios.IXOFF | termios.IXANY)
        oflag &= ~termios.OPOST
        cflag |= termios.CS8
        # No echo, no line editing, no literal-next; the interrupt character
        # raises its signal, and nothing typed before it is thrown away.
        lflag &= ~(termios.ECHO | termios.ECHONL | termios.ICANON | termios.IEXTEN)
        lflag |= termios.ISIG | termios.NOFLSH
        cc = list(cc)
        cc[termios.VQUIT] = cc[termios.VSUSP] = b"\x00"
        cc[termios.VMIN], cc[termios.VTIME] = 1, 0
        self.assertEqual(run.settings_now(), [iflag, oflag, cflag, lflag, ispeed, ospeed, cc])

    def test_normal_end_restores_the_settings(self):
        run = self.pty_at_prompt(["a", "b"], "")
        self.assertNotEqual(run.settings_now(), run.settings_before)  # raw while it runs
        run.send("\r")
        self.assertEqual(run.wait(), 0)
        self.assertEqual((run.stdout, run.stderr), (b"", b""))
        self.assert_settings_restored(run)
        self.assertEqual(run.settings_now(), run.settings_before)


if __name__ == "__main__":
    unittest.main()
