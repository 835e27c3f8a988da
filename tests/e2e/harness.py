"""Runs the built program in a pseudo-terminal or a tmux pane of its own.

Every run gets a fresh session (setsid) whose controlling terminal is a new
pseudo-terminal, so a test never takes over the terminal of whoever runs it.
Only the standard library and tmux are needed.

Waiting is done by polling for a condition up to a deadline, never by a fixed
sleep, except where a test must show that something does *not* happen. A read
may stop anywhere in what the program writes, so a wait is on something only
the whole of the awaited output can show: the complete expected bytes, a text
looked for only in what came after the keys that cause it, or a whole screen
state (rows and cursor together).
"""

import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import uuid

PROGRAM = os.environ.get("VIGENERE_BIN", "")
SHIPPED_TABLE = os.environ.get("VIGENERE_TABLE", "")
DEADLINE = 10.0

CSI_CLEAR = b"\x1b[H\x1b[2J"

# The line on standard error when there is no vtabla.dat to open; its group is
# the installed table's path, under the prefix the program was installed to.
TABLE_NOT_FOUND_HINT = re.compile(
    "vigenere: a vtabla\\.dat fájlt az aktuális mappából olvassa; a telepített tabula recta: "
    "(/[^\n]*/share/vigenere/vtabla\\.dat)\n\\Z".encode())

# The lines the program writes, as they read on the screen.
PLAINTEXT_PROMPT = "Adja meg a kódolandó szöveget!"
KEY_PROMPT = "Adja meg a kulcsszöveget!"
ANNOUNCEMENT = "Nyílt szöveg átalakítása."
CIPHER_HEADING = "A kódolt szöveg:"


def written(text, width=80, column=0):
    """The bytes the console writes for `text` from `column`: every glyph in the
    last column is followed at once by CR LF."""
    out = b""
    for character in text:
        out += character.encode()
        column += 1
        if column == width:
            out += b"\r\n"
            column = 0
    return out


def line(text, width=80):
    """A line of `text` written from the first column, with its line end."""
    return written(text, width) + b"\r\n"


# The heading and the whole ciphertext line (rows of 80 glyphs, then a shorter
# last one), so that the final prompt awaits its key. A ciphertext that wraps
# shows CR LF after its first row too: the row count keeps that from matching.
AT_FINAL_PROMPT = re.compile(re.escape(CIPHER_HEADING.encode())
                             + rb"\r\n(?:[^\r\n]{80}\r\n)*[^\r\n]{0,79}\r\n")


def cp437(text):
    """The code page 437 bytes of a text, as the program stores them."""
    return text.encode("cp437")


def make_workdir(table=True, table_bytes=None):
    """A temporary current directory, with the shipped table unless told otherwise."""
    path = tempfile.mkdtemp(prefix="vigenere-e2e-")
    if table_bytes is not None:
        with open(os.path.join(path, "vtabla.dat"), "wb") as f:
            f.write(table_bytes)
    elif table:
        shutil.copyfile(SHIPPED_TABLE, os.path.join(path, "vtabla.dat"))
    return path


def wait_until(predicate, timeout=DEADLINE, interval=0.01):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return value
        time.sleep(interval)


class PtyRun:
    """The program in a new session on a new pseudo-terminal.

    Standard output and standard error are pipes of their own, so that the
    report line of an error stop can be told apart from the dialogue.
    """

    def __init__(self, cwd, rows=25, cols=80, program=None, prefill=b"", stdin=None,
                 stdout=None, settings=None, env=None, arguments=(), stdout_is_terminal=False):
        # `stdin` and `stdout` (open files) replace the terminal as standard
        # input and the pipe as standard output; the dialogue must not care.
        # `stdout_is_terminal` writes standard output to the terminal too, for
        # a tool that looks at where its output goes.
        # `settings` changes the terminal's termios list before the program
        # finds it, as a user's `stty` would. `env` is the program's whole
        # environment (the locale among it), else the tester's.
        self.master, self.slave = os.openpty()
        self.slave_name = os.ttyname(self.slave)
        self.resize(rows, cols)
        if settings:
            attributes = termios.tcgetattr(self.slave)
            settings(attributes)
            termios.tcsetattr(self.slave, termios.TCSANOW, attributes)
        # Keys typed before the program starts sit in the terminal's input queue.
        if prefill:
            os.write(self.master, prefill)
        self.settings_before = termios.tcgetattr(self.slave)
        self.stty_before = stty_g(self.slave_name)
        self.output = b""
        # Where the output stood when keys were last sent: what answers them comes after.
        self.sent_at = 0
        slave = self.slave

        def become_session_leader():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(
            [program or PROGRAM, *arguments],
            cwd=cwd,
            stdin=slave if stdin is None else stdin,
            stdout=slave if stdout_is_terminal else subprocess.PIPE if stdout is None else stdout,
            stderr=subprocess.PIPE,
            preexec_fn=become_session_leader,
            close_fds=True,
            env=env,
        )
        self.stdout = b""
        self.stderr = b""

    def resize(self, rows, cols):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        self.sent_at = len(self.output)
        os.write(self.master, data)

    def read_available(self, wait=0.0):
        """Reads what the program wrote, waiting at most `wait` seconds for the first byte."""
        got = b""
        timeout = wait
        while True:
            ready, _, _ = select.select([self.master], [], [], timeout)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
            timeout = 0
        self.output += got
        return got

    def expect(self, pattern, timeout=DEADLINE):
        """Waits until what the program wrote since the keys last sent matches
        `pattern` (bytes to find, or a compiled regex to search for).

        Only the output after those keys is looked at: text that an earlier
        step wrote cannot stand in for the answer to these keys.
        """
        end = time.monotonic() + timeout
        while True:
            since = self.output[self.sent_at:]
            if isinstance(pattern, bytes):
                if pattern in since:
                    return True
            elif pattern.search(since):
                return True
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out waiting for %r; output since the last keys: %r"
                                     % (pattern, since))
            self.read_available(min(left, 0.05))

    def exchange(self, keys, expected, timeout=DEADLINE):
        """Sends keys and checks that the program writes exactly `expected` for them.

        The wait is for the whole of `expected`, never for how it ends: a read
        may stop anywhere, and a text that repeats ends the same way halfway.
        Anything else written first or in its place fails the check; what comes
        after it is left for the next step, whose own check then sees it.
        """
        if isinstance(expected, str):
            expected = expected.encode("utf-8")
        start = len(self.output)
        self.send(keys)
        end = time.monotonic() + timeout
        while True:
            got = self.output[start:]
            if len(got) >= len(expected) or not expected.startswith(got):
                break
            left = end - time.monotonic()
            if left <= 0:
                break
            self.read_available(min(left, 0.05))
        if got != expected:
            raise AssertionError("after %r the program wrote %r, not %r" % (keys, got, expected))
        return got

    def wait(self, timeout=DEADLINE):
        """The exit status; the pipes are drained."""
        end = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < end:
            self.read_available(0.02)
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("the program did not end; output: %r" % self.output)
        self.read_available(0.05)
        self.stdout = self.proc.stdout.read() if self.proc.stdout else b""
        self.stderr = self.proc.stderr.read()
        return self.proc.returncode

    def signal(self, number):
        os.kill(self.proc.pid, number)

    def settings_now(self):
        return termios.tcgetattr(self.slave)

    def stty_now(self):
        return stty_g(self.slave_name)

    def typed_ahead_left(self):
        """How many typed bytes wait in the terminal's input queue, unread."""
        count = fcntl.ioctl(self.slave, termios.FIONREAD, struct.pack("i", 0))
        return struct.unpack("i", count)[0]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        if self.proc.stdout:
            self.proc.stdout.close()
        self.proc.stderr.close()


def file_position(pid, name):
    """Where process `pid` stands in its open file `name`, or None while it has none open."""
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            if os.path.basename(os.readlink("/proc/%d/fd/%s" % (pid, fd))) != name:
                continue
            with open("/proc/%d/fdinfo/%s" % (pid, fd)) as info:
                return int(info.readline().split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return None


def reading_file(pid, name):
    """True once process `pid` has read past the start of its open file `name`.

    A signal meant for the table load must wait for this: sent right after
    the screen is cleared, it could land before the load has begun.
    """
    return (file_position(pid, name) or 0) > 0


def window_size(device):
    """(rows, columns) of a terminal device, as a program on it learns them."""
    fd = os.open(device, os.O_RDONLY | os.O_NOCTTY)
    try:
        rows, cols, _, _ = struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, bytes(8)))
    finally:
        os.close(fd)
    return rows, cols


def stty_g(device):
    """`stty -g` of a terminal device: the whole of its settings in one line."""
    with open(device, "rb") as tty:
        return subprocess.run(["stty", "-g"], stdin=tty, capture_output=True,
                              check=True, text=True).stdout.strip()


class TmuxRun:
    """The program in a pane of a tmux server of its own (a real terminal emulator).

    The pane runs a small shell script that records `stty -g` before and after
    the program and its exit status, so a test can check all three.
    """

    def __init__(self, cwd, rows=25, cols=80, program=None):
        self.socket = "vigenere-e2e-" + uuid.uuid4().hex[:12]
        self.cwd = cwd
        self.status_file = os.path.join(cwd, ".status")
        self.before_file = os.path.join(cwd, ".stty-before")
        self.after_file = os.path.join(cwd, ".stty-after")
        self.stdout_file = os.path.join(cwd, ".stdout")
        script = (
            # The shell shares the program's process group: a no-op trap keeps
            # it alive through Ctrl-C, while the program gets the default action.
            "trap : INT; stty -g > {before}; {program}; echo $? > {status}.tmp; "
            "stty -g > {after}; mv {status}.tmp {status}; exec sleep 600"
        ).format(before=self.before_file, after=self.after_file,
                 status=self.status_file, program=program or PROGRAM)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(cols), "-y", str(rows),
                  "-c", cwd, "sh", "-c", script)
        self.tmux("set-option", "-g", "status", "off")

    def tmux(self, *args):
        # -u and a UTF-8 locale: the pane must show the glyphs, whatever the caller's locale.
        return subprocess.run(["tmux", "-u", "-L", self.socket] + list(args),
                              capture_output=True, check=True, text=True,
                              env=dict(os.environ, LC_ALL="C.UTF-8")).stdout

    def send_text(self, text):
        self.tmux("send-keys", "-l", text)

    def send_keys(self, *keys):
        self.tmux("send-keys", *keys)

    def screen(self):
        """The visible rows, trailing blanks removed."""
        # capture-pane ends its last row with a newline too: no extra row for it.
        rows = self.tmux("capture-pane", "-p").split("\n")
        if rows and rows[-1] == "":
            rows.pop()
        return [row.rstrip() for row in rows]

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "#{cursor_x},#{cursor_y}").strip().split(",")
        return int(x), int(y)

    def wait_screen(self, predicate, timeout=DEADLINE):
        """The first screen `predicate` holds for: that capture itself, not a later one."""
        def matching():
            rows = self.screen()
            return rows if predicate(rows) else None

        screen = wait_until(matching, timeout)
        if not screen:
            raise AssertionError("screen never matched; it shows:\n" + "\n".join(self.screen()))
        return screen

    def wait_rows(self, first, rows, cursor=None, timeout=DEADLINE):
        """Waits until the screen shows `rows` from row `first` on, with the cursor at
        (column, row) when given.

        Rows and cursor are taken from one state: while a line is redrawn the cursor
        passes through places where it comes to rest later, over rows not yet done,
        and after the program has ended the pane may not have drawn its last bytes.
        """
        def state():
            # One tmux command for both, so the pane cannot move on between them.
            at, _, shown = self.tmux("display-message", "-p", "#{cursor_x},#{cursor_y}", ";",
                                     "capture-pane", "-p").partition("\n")
            return ([row.rstrip() for row in shown.split("\n")[first:first + len(rows)]],
                    tuple(int(n) for n in at.split(",")))

        def shows():
            shown, at = state()
            return shown == rows and (cursor is None or at == tuple(cursor))

        if not wait_until(shows, timeout):
            shown, at = state()
            raise AssertionError("rows %d.. show %r with the cursor at %r, not %r at %r;"
                                 " screen:\n%s" % (first, shown, at, rows, cursor,
                                                   "\n".join(self.screen())))

    def wait_for_text(self, text, timeout=DEADLINE):
        return self.wait_screen(lambda rows: any(text in row for row in rows), timeout)

    def exit_status(self, timeout=DEADLINE):
        if not wait_until(lambda: os.path.exists(self.status_file), timeout):
            raise AssertionError("the program did not end; screen:\n" + "\n".join(self.screen()))
        with open(self.status_file) as f:
            return int(f.read().strip())

    def stty_before_and_after(self):
        with open(self.before_file) as f:
            before = f.read().strip()
        with open(self.after_file) as f:
            after = f.read().strip()
        return before, after

    def pid_of_program(self):
        """The program's pid: the child of the pane's shell."""
        shell = self.tmux("display-message", "-p", "#{pane_pid}").strip()
        out = subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True).stdout
        pids = out.split()
        return int(pids[0]) if pids else None

    def wait_cursor(self, position, timeout=DEADLINE):
        """Waits until the pane's cursor stands at (column, row), both from 0."""
        if not wait_until(lambda: self.cursor() == tuple(position), timeout):
            raise AssertionError("cursor at %r, not %r; screen:\n%s"
                                 % (self.cursor(), tuple(position), "\n".join(self.screen())))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        # The server leaves its socket file behind; thousands of runs would pile them up.
        socket_dir = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid())
        try:
            os.unlink(os.path.join(socket_dir, self.socket))
        except OSError:
            pass


def type_partly(run, stage):
    """Brings a PtyRun's dialogue to a prompt ("plaintext", "key" or "final")
    and types part of a line there."""
    run.expect(line(PLAINTEXT_PROMPT))
    if stage in ("key", "final"):
        run.send("alma\r")
        run.expect(line(KEY_PROMPT))
    if stage == "final":
        run.send("kulcs\r")
        run.expect(AT_FINAL_PROMPT)
    run.exchange("ab", "ab")


def remove_workdir(path):
    shutil.rmtree(path, ignore_errors=True)


def strip_clear(output):
    """The dialogue output after the clear-screen sequence."""
    at = output.find(CSI_CLEAR)
    return output[at + len(CSI_CLEAR):] if at >= 0 else output


__all__ = ["PtyRun", "TmuxRun", "make_workdir", "remove_workdir", "wait_until", "cp437",
           "strip_clear", "stty_g", "reading_file", "file_position", "window_size", "written",
           "line", "CSI_CLEAR", "TABLE_NOT_FOUND_HINT", "PLAINTEXT_PROMPT", "KEY_PROMPT",
           "ANNOUNCEMENT", "CIPHER_HEADING", "AT_FINAL_PROMPT", "type_partly", "signal", "re"]
