"""After the window is resized while a line is typed, the screen shows exactly
that line with the cursor after its last character, in tmux, which reflows its
rows; the keys after the resize work on what the screen shows.

Each check finds the line from the cursor back: the rows from the line's
first to the cursor's hold its characters in order, the rows below are
blank. Rows above the line may still hold the line as it was before the
resize: tmux rewraps them, and nothing tells where they now stand."""

import unittest

from harness import (ANNOUNCEMENT, KEY_PROMPT, PLAINTEXT_PROMPT, TmuxRun, make_workdir,
                     remove_workdir, wait_until)

LETTERS = "abcdefghijklmnopqrstuvwxyz"


def text_of(length):
    return (LETTERS * 5)[:length]


def shows_line(rows, cursor, line, width):
    """Whether the window shows `line` ending at `cursor`; rows scrolled out
    of the window above a tall line are not asked for."""
    x, y = cursor
    if x != len(line) % width:
        return False
    first = y - len(line) // width
    for row in range(max(first, 0), y + 1):
        chunk = row - first
        if rows[row] != line[chunk * width:(chunk + 1) * width]:
            return False
    return all(row == "" for row in rows[y + 1:])


class ResizeTest(unittest.TestCase):

    def tmux(self, cols=80, rows=25):
        path = make_workdir()
        self.addCleanup(remove_workdir, path)
        run = TmuxRun(path, rows=rows, cols=cols)
        self.addCleanup(run.close)
        run.wait_for_text(PLAINTEXT_PROMPT)
        return run

    def resize(self, run, cols, rows=25):
        run.tmux("resize-window", "-x", str(cols), "-y", str(rows))
        wait_until(lambda: run.tmux("display-message", "-p", "#{window_width}").strip()
                   == str(cols))

    def assert_shows(self, run, line, width, what):
        def holds():
            return shows_line(run.screen(), run.cursor(), line, width)
        if not wait_until(holds):
            self.fail("%s: the window does not show the line %r; cursor %r, rows:\n%s"
                      % (what, line, run.cursor(), "\n".join(run.screen())))

    def assert_encodes(self, run, line, width):
        """Enter, a key, Enter: the normalized line is `line` upper-cased."""
        # At a narrow width the dialogue's lines wrap too.
        run.send_keys("Enter")
        run.wait_for_text(KEY_PROMPT[:width])
        run.send_text("k")
        run.send_keys("Enter")
        rows_of_line = -(-len(line) // width)
        rows_of_announcement = -(-len(ANNOUNCEMENT) // width)

        def normalized(rows):
            starts = [at for at, row in enumerate(rows) if row == ANNOUNCEMENT[:width]]
            if not starts:
                return None
            at = starts[-1] + rows_of_announcement
            return "".join(rows[at:at + rows_of_line])
        rows = run.wait_screen(lambda rows: normalized(rows) == line.upper())
        self.assertEqual(normalized(rows), line.upper())
        run.send_keys("Enter")
        self.assertEqual(run.exit_status(), 0)
        before, after = run.stty_before_and_after()
        self.assertEqual(after, before)

    def test_the_line_is_drawn_again_after_a_resize(self):
        # (name, columns at start, letters typed, resizes, keys after them, the line then)
        cases = [
            ("narrower, then Backspace", 80, 50, [30], ["12345"] + ["BSpace"] * 10,
             text_of(50)[:45]),
            ("wider, then a letter", 40, 50, [60], ["x"], text_of(50) + "x"),
            ("narrower, then Esc and letters", 80, 50, [30], ["Escape", "abc"], "abc"),
            ("exactly full width, wider", 40, 40, [80], ["x"], text_of(40) + "x"),
            ("exactly full width, narrower", 80, 80, [40], ["BSpace"], text_of(79)),
            ("two resizes between keys", 80, 50, [30, 60], ["x"], text_of(50) + "x"),
            ("empty line, the prompt row rewrapped", 80, 0, [20], ["abc"] + ["BSpace"] * 5 +
             ["de"], "de"),
        ]
        for name, cols, typed, widths, keys, line in cases:
            with self.subTest(name):
                run = self.tmux(cols=cols)
                run.wait_cursor((0, 1))
                if typed:
                    run.send_text(text_of(typed))
                    self.assert_shows(run, text_of(typed), cols, "before the resize")
                for width in widths:
                    self.resize(run, width)
                    self.assert_shows(run, text_of(typed), width, "after the resize to %d" % width)
                prompt_rows = run.screen()[:run.cursor()[1] - typed // widths[-1]]
                for key in keys:
                    if key in ("BSpace", "Escape"):
                        run.send_keys(key)
                    else:
                        run.send_text(key)
                self.assert_shows(run, line, widths[-1], "after the keys")
                # Nothing above the line was blanked: the prompt is still there.
                self.assertEqual(run.screen()[:len(prompt_rows)], prompt_rows)
                self.assert_encodes(run, line, widths[-1])

    def test_a_line_taller_than_the_window(self):
        # 126 characters in a 40 x 3 pane: four rows, the first scrolled away.
        run = self.tmux(cols=40, rows=3)
        line = text_of(126)
        run.send_text(line)
        self.assert_shows(run, line, 40, "typed")
        # Back over the rows still in the window and into the one that is gone.
        for count in (6, 46, 86, 87, 90):
            with self.subTest(removed=count):
                done = 126 - len(line)
                for _ in range(count - done):
                    run.send_keys("BSpace")
                line = text_of(126 - count)
                self.assert_shows(run, line, 40, "after %d removals" % count)
        run.send_text("xyz")
        line += "xyz"
        self.assert_shows(run, line, 40, "typed again")
        # Wider, with the line drawn anew on a fresh row; then Esc and a letter.
        self.resize(run, 80, 3)
        self.assert_shows(run, line, 80, "after the resize")
        run.send_text(text_of(126 - len(line)))
        line = line + text_of(126 - len(line))
        self.assert_shows(run, line, 80, "full again")
        run.send_keys("Escape")
        run.send_text("q")
        self.assert_shows(run, "q", 80, "after Esc")


if __name__ == "__main__":
    unittest.main()
