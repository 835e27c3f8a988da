"""The program as a job of an interactive shell with job control, in tmux.

Started in the background (`vigenere &`), it must stop before it touches the
terminal and leave the shell's line editing alone; brought to the foreground
(`fg`) it runs its dialogue. Stopped at a prompt or during the table load and
sent on in the background (`bg`), it must neither take the terminal back nor
write to it until it is in the foreground again.
"""

import os
import shutil
import signal
import subprocess
import unittest

from harness import (CIPHER_HEADING, KEY_PROMPT, PLAINTEXT_PROMPT, TmuxRun, file_position, make_workdir,
                     reading_file, stty_g, wait_until)
from job_control import process_state

SHELL = "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"

# A sparse table with no CR in it, read 128 bytes at a time: its load lasts
# far longer than a stop takes to arrive, yet ends soon after it goes on.
SLOW_TABLE_SIZE = 32 << 20


class ShellJobs(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.pane = TmuxRun(self.workdir, rows=25, cols=80, program=SHELL)
        self.addCleanup(self.pane.close)
        self.pane.wait_screen(lambda rows: any(row.startswith("$") for row in rows))

    def command(self, text):
        self.pane.send_text(text)
        self.pane.send_keys("Enter")

    def settings(self, name):
        """`stty -g` of the pane as the shell sees it, taken by the shell itself."""
        path = os.path.join(self.workdir, name)
        self.command("stty -g > %s" % name)
        # The shell makes the file before stty writes to it: wait for the whole line.
        self.assertTrue(wait_until(lambda: os.path.exists(path)
                                   and open(path).read().endswith("\n")))
        with open(path) as f:
            return f.read().strip()

    def program_pid(self):
        """The program, as the child of this pane's shell (other tests run it too).

        Found by its name: a command run before it (stty) may not be reaped yet."""
        shell = self.pane.pid_of_program()  # the pane's script runs the shell
        name = os.path.basename(os.environ["VIGENERE_BIN"])[:15]
        children = wait_until(lambda: subprocess.run(["pgrep", "-x", "-P", str(shell), name],
                                                     capture_output=True, text=True).stdout.split())
        self.assertTrue(children, "the program is not running")
        return int(children[-1])

    def finish_dialogue(self, ciphertext="KFXC"):
        self.pane.wait_for_text(PLAINTEXT_PROMPT)
        self.pane.send_text("alma")
        self.pane.send_keys("Enter")
        self.finish_from_the_key_prompt(ciphertext)

    def finish_from_the_key_prompt(self, ciphertext="KFXC"):
        """The plaintext "alma" entered: the key, the final Enter and status 0.

        KFXC is ALMA under KULCS with the tabula recta; under any other table
        (None) only the heading above the ciphertext is waited for."""
        self.pane.wait_for_text(KEY_PROMPT)
        self.pane.send_text("kulcs")
        self.pane.send_keys("Enter")
        shown = CIPHER_HEADING if ciphertext is None else ciphertext
        self.pane.wait_screen(lambda rows: shown in rows)
        self.pane.send_keys("Enter")
        self.command("echo status=$?")
        self.pane.wait_screen(lambda rows: "status=0" in rows)

    def test_started_in_the_background_it_waits_for_the_foreground(self):
        before = self.settings(".s0")
        self.command("%s &" % os.environ["VIGENERE_BIN"])
        pid = self.program_pid()
        self.assertTrue(wait_until(lambda: process_state(pid) == "T"),
                        "the background job did not stop")
        # The shell's terminal is as it was, and the shell still runs commands.
        self.assertEqual(self.settings(".s1"), before)
        self.command("echo still-here")
        # A row of its own: the command line the shell echoes shows the text too.
        self.pane.wait_screen(lambda rows: "still-here" in rows)
        self.assertFalse(any(PLAINTEXT_PROMPT in row for row in self.pane.screen()))

        self.command("fg")
        self.finish_dialogue()
        self.assertEqual(self.settings(".s2"), before)

    def test_in_a_group_no_shell_can_bring_back_it_ends_as_without_a_terminal(self):
        # The subshell exits at once, leaving the program in an orphaned
        # background group: stopping it would be for good, so it must not wait.
        # The program starts only once the shell has taken the terminal back
        # from the subshell's group: until then that group was in the
        # foreground, and the program could rightly have used the terminal.
        before = self.settings(".s0")
        self.command("(sh -c 'until [ $(ps -o tpgid= -p $$) -ne $(ps -o pgid= -p $$) ]; "
                     "do sleep 0.02; done; %s 2> .stderr; echo $? > .status' &)"
                     % os.environ["VIGENERE_BIN"])
        status_file = os.path.join(self.workdir, ".status")
        self.assertTrue(wait_until(lambda: os.path.exists(status_file)
                                   and open(status_file).read().strip()))
        with open(status_file) as f:
            self.assertEqual(f.read().strip(), "1")
        with open(os.path.join(self.workdir, ".stderr")) as f:
            self.assertIn("terminál", f.read())
        self.assertEqual(self.settings(".s1"), before)

    def test_sent_to_the_background_after_a_stop_it_leaves_the_terminal_alone(self):
        before = self.settings(".s0")
        self.command(os.environ["VIGENERE_BIN"])
        self.pane.wait_for_text(PLAINTEXT_PROMPT)
        pid = self.program_pid()
        self.pane.send_text("al")
        self.pane.wait_rows(1, ["al"], cursor=(2, 1))
        os.kill(pid, signal.SIGTSTP)  # from outside: Ctrl-Z is an ignored key
        self.pane.wait_for_text("Stopped")
        self.assertEqual(self.settings(".s1"), before)

        self.command("bg")
        # Resumed in the background, it stops again rather than take the terminal.
        self.assertTrue(wait_until(lambda: process_state(pid) == "T"))
        self.assertEqual(self.settings(".s2"), before)

        self.command("fg")
        self.assertTrue(wait_until(lambda: process_state(pid) in ("S", "R")))
        self.pane.send_text("ma")
        self.pane.send_keys("Enter")
        self.finish_from_the_key_prompt()
        self.assertEqual(self.settings(".s3"), before)


    def test_sent_to_the_background_during_the_table_load_it_writes_nothing(self):
        with open(os.path.join(self.workdir, "vtabla.dat"), "wb") as table:
            table.truncate(SLOW_TABLE_SIZE)
        before = self.settings(".s0")
        # The job tells its own pid before it becomes the program: looked up
        # by name (pgrep) on a loaded machine, it could be past the load
        # before the stop is sent.
        pid_file = os.path.join(self.workdir, ".pid")
        self.command("sh -c 'echo $$ > .pid; exec \"$0\"' %s" % os.environ["VIGENERE_BIN"])
        self.assertTrue(wait_until(lambda: os.path.exists(pid_file)
                                   and open(pid_file).read().endswith("\n")))
        with open(pid_file) as f:
            pid = int(f.read())
        self.assertTrue(wait_until(lambda: reading_file(pid, "vtabla.dat")),
                        "the load was over before the stop could be sent")
        os.kill(pid, signal.SIGTSTP)
        self.pane.wait_for_text("Stopped")

        self.command("bg")
        # It loads on in the background, then stops again at its first write
        # instead of writing the prompt among the shell's lines.
        self.assertTrue(wait_until(lambda: file_position(pid, "vtabla.dat") is None
                                   and process_state(pid) == "T", timeout=60),
                        "the load did not end in the background")
        self.command("echo after-bg")
        rows = self.pane.wait_screen(lambda rows: "after-bg" in rows)
        self.assertFalse(any(PLAINTEXT_PROMPT in row for row in rows), rows)
        self.assertEqual(self.settings(".s1"), before)

        self.command("fg")
        self.finish_dialogue(ciphertext=None)  # the table's cells are all 0x00
        self.assertEqual(self.settings(".s2"), before)

    def test_brought_back_after_a_stop_it_shows_the_line_again_below_the_shell(self):
        self.command(os.environ["VIGENERE_BIN"])
        self.pane.wait_for_text(PLAINTEXT_PROMPT)
        pid = self.program_pid()
        self.pane.send_text("alm")
        self.pane.wait_cursor((3, 1))
        os.kill(pid, signal.SIGTSTP)
        self.pane.wait_for_text("Stopped")
        self.command("fg")
        # The shell's lines stay; the line stands again on a row of its own,
        # and Backspace works on it there instead of on the shell's output.
        def line_below_the_shell(rows):
            return ("$ fg" in rows and rows.index("$ fg") + 2 < len(rows)
                    and rows[rows.index("$ fg") + 1:rows.index("$ fg") + 3]
                    == [os.environ["VIGENERE_BIN"], "alm"])
        rows = self.pane.wait_screen(line_below_the_shell)
        row = rows.index("$ fg") + 2
        self.assertEqual(rows[:2], [PLAINTEXT_PROMPT, "alm"])
        self.assertTrue(any("Stopped" in shown for shown in rows[2:row]))
        self.pane.wait_cursor((3, row))
        self.pane.send_keys("BSpace")
        self.pane.wait_rows(row, ["al"], cursor=(2, row))
        self.pane.send_text("ma")
        self.pane.send_keys("Enter")
        self.pane.wait_for_text(KEY_PROMPT)
        self.assertEqual(self.pane.screen()[row], "alma")
        self.finish_from_the_key_prompt()

    def test_killed_while_stopped_it_leaves_the_next_jobs_mode_alone(self):
        # `kill %1` of a stopped job sends SIGTERM and then SIGCONT; by then
        # another job has the terminal in a mode of its own.
        self.command(os.environ["VIGENERE_BIN"])
        self.pane.wait_for_text(PLAINTEXT_PROMPT)
        pid = self.program_pid()
        self.pane.send_text("al")
        # The echo on the line's own row, not "al" anywhere (a path, the shell's lines).
        self.pane.wait_rows(1, ["al"], cursor=(2, 1))
        os.kill(pid, signal.SIGTSTP)
        self.pane.wait_for_text("Stopped")
        raw_file = os.path.join(self.workdir, ".raw")
        self.command("stty raw -echo; stty -g > .raw.tmp; mv .raw.tmp .raw; sleep 600; stty sane")
        self.assertTrue(wait_until(lambda: os.path.exists(raw_file)))
        with open(raw_file) as f:
            other_mode = f.read().strip()
        os.kill(pid, signal.SIGTERM)
        os.kill(pid, signal.SIGCONT)
        self.assertTrue(wait_until(lambda: process_state(pid) in (None, "Z")))
        tty = self.pane.tmux("display-message", "-p", "#{pane_tty}").strip()
        self.assertEqual(stty_g(tty), other_mode)



class ShellJobsWithJobControlSignalsIgnored(ShellJobs, unittest.TestCase):
    """The same jobs from a shell that ignores SIGTTIN and SIGTTOU (`trap '' TTIN TTOU`),
    which its children inherit: the program must still stop in the background
    rather than take the terminal."""

    def setUp(self):
        super().setUp()
        self.command("trap '' TTIN TTOU; echo trap-$((6*7))")
        self.pane.wait_for_text("trap-42")


if __name__ == "__main__":
    unittest.main()
