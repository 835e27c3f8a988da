"""A foreground job of a terminal session, as a job-control shell runs one.

Run as a script (`python3 job_control.py EVENTS_FILE PROGRAM`) it is the
session leader that stays alive beside the program: the program gets a process
group of its own with the terminal in the foreground. That matters twice:
- SIGTSTP can really stop the program. In a process group without a parent in
  another group of the same session (an orphaned group, which is what a
  program started straight in a new session is) the kernel discards stop
  signals, so a test could not tell a stop that works from one that is lost.
- SIGHUP is ignored here and the program is no session leader, so when the
  terminal goes away no signal reaches the program: it learns it only from a
  read that returns nothing or fails.

EVENTS_FILE gets one line per event of the program: "pid N", "stopped SIG",
"continued", and last "exit STATUS cpu SECONDS" with the user and system time
the program used in all; also "leader N", its own pid. On SIGUSR1 it takes
the foreground back from the program, as a shell does after Ctrl-Z and `bg`,
and notes "background". The exit status of the script is the program's.

Imported, it gives the tests the helpers around such a run.
"""

import os
import signal
import stat
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_as_job(events_path, program):
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    tty = os.open("/dev/tty", os.O_RDWR)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        # Taking the foreground from the background would otherwise stop us.
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(tty, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        signal.signal(signal.SIGHUP, signal.SIG_DFL)
        os.close(tty)
        os.execv(program, [program])
    try:
        os.setpgid(child, child)
    except OSError:
        pass  # the child got there first and has already run the program
    with open(events_path, "w", buffering=1) as events:
        def take_foreground(*_):
            os.tcsetpgrp(tty, os.getpgrp())
            events.write("background\n")

        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        signal.signal(signal.SIGUSR1, take_foreground)
        events.write("leader %d\n" % os.getpid())
        events.write("pid %d\n" % child)
        while True:
            _, status, usage = os.wait4(child, os.WUNTRACED | os.WCONTINUED)
            if os.WIFSTOPPED(status):
                events.write("stopped %d\n" % os.WSTOPSIG(status))
            elif os.WIFCONTINUED(status):
                events.write("continued\n")
            else:
                code = os.waitstatus_to_exitcode(status)
                events.write("exit %d cpu %.3f\n" % (code, usage.ru_utime + usage.ru_stime))
                sys.exit(code if code >= 0 else 128 - code)


def write_script(path, lines):
    """An executable shell script; PtyRun and TmuxRun run a program without arguments."""
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + "".join(line + "\n" for line in lines))
    os.chmod(path, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
    return path


class Job:
    """The files of one program run as a foreground job in `workdir`."""

    def __init__(self, workdir, program, prefix=()):
        self.events_path = os.path.join(workdir, ".job-events")
        if os.path.exists(self.events_path):
            os.unlink(self.events_path)  # a run before this one must not answer for it
        self.script = write_script(os.path.join(workdir, ".job"), list(prefix) + [
            "exec %s %s %s %s" % (sys.executable, os.path.join(HERE, "job_control.py"),
                                  self.events_path, program)])

    def events(self):
        """The lines written so far; a line whose end is not written yet is not one."""
        try:
            with open(self.events_path) as f:
                return f.read().split("\n")[:-1]
        except FileNotFoundError:
            return []

    def pid(self, timeout=10.0):
        return int(self.wait_event("pid ", timeout=timeout).split()[1])

    def to_background(self):
        """The program goes on running, but no longer in the foreground."""
        os.kill(int(self.wait_event("leader ").split()[1]), signal.SIGUSR1)
        self.wait_event("background")

    def wait_event(self, prefix, count=1, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            seen = [line for line in self.events() if line.startswith(prefix)]
            if len(seen) >= count:
                return seen[count - 1]
            time.sleep(0.01)
        raise AssertionError("no event %r within %.0f s; events: %r"
                             % (prefix, timeout, self.events()))

    def ending(self, timeout=10.0):
        """(exit status, CPU seconds) of the program."""
        words = self.wait_event("exit ", timeout=timeout).split()
        return int(words[1]), float(words[3])


def process_state(pid):
    """The state letter of /proc/PID/stat: R, S, T (stopped), Z ..., or None when gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return None


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def is_raw(settings):
    """The console's mode: no canonical input, no echo, no output processing."""
    lflag, oflag = settings[3], settings[1]
    return not lflag & (termios.ICANON | termios.ECHO) and not oflag & termios.OPOST


if __name__ == "__main__":
    run_as_job(sys.argv[1], sys.argv[2])
