#include "app/tty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "app/process_signals.hpp"
#include "app/terminal_lock.hpp"
#include "posix/write_all.hpp"

namespace vigenere {

namespace {

// How long an incomplete key sequence (ESC, CSI, SS3, UTF-8) waits for its next byte.
constexpr int SequenceWaitMs = 50;

termios rawModeOf(const termios& original) {
    termios raw = original;
    // No input translation (CR stays CR), no flow control: Ctrl-S and Ctrl-Q are keys.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // No echo, no line editing, no literal-next. The interrupt character is
    // the break key, so the terminal must raise its signal even when it was
    // found with signals off; NOFLSH keeps what was typed before it.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG | NOFLSH;
    raw.c_cflag |= CS8;
    // Ctrl-\ and Ctrl-Z arrive as ordinary (ignored) control bytes.
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

long millisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace

TtyTerminal::Opening TtyTerminal::open() {
    using Result = Opening::Result;
    // First of every descriptor the program takes, so that a low limit on
    // them falls on what it can do without or can report.
    int fd = -1;
    do {
        fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        bool none = errno == ENXIO || errno == ENOENT || errno == ENODEV;
        return {none ? Result::noTerminal : Result::failed, errno};
    }
    auto giveUp = [fd](Result result, int error) {
        ::close(fd);
        return Opening{result, error};
    };
    if (!isatty(fd)) {
        return giveUp(Result::noTerminal, 0);
    }
    if (lockControllingTerminal(fd) == TerminalLock::heldElsewhere) {
        return giveUp(Result::inUse, 0);
    }
    openSignalWake();
    // Started in the background, the program waits, stopped, until it is
    // brought to the foreground: only then are the terminal's settings the
    // ones to restore, and only then may it change them. A group that no
    // shell can bring to the foreground (an orphaned one) is not stopped by
    // the signal at all: the terminal is then not the program's to use.
    for (pid_t foreground; (foreground = tcgetpgrp(fd)) != getpgrp();) {
        if (foreground < 0) {
            return giveUp(Result::noTerminal, 0);
        }
        takeContinueNotice();
        kill(0, SIGTTIN);
        if (!takeContinueNotice()) {
            return giveUp(Result::noTerminal, 0);
        }
    }
    termios original{};
    if (tcgetattr(fd, &original) != 0) {
        return giveUp(Result::failed, errno);
    }
    fd_ = fd;
    raw_ = rawModeOf(original);
    rememberTerminal(fd_, original);
    if (!applyRawMode()) {
        // A terminal that refuses raw mode cannot carry the dialogue. The
        // process ends right after this, with the descriptor still open.
        int error = errno;
        restoreTerminal();
        return {Result::failed, error};
    }
    return {Result::opened, 0};
}

bool TtyTerminal::applyRawMode() {
    // TCSANOW, never TCSAFLUSH: keys typed ahead must survive every mode switch.
    // In the background this stops the process (SIGTTOU) until it is in the
    // foreground again; the SIGCONT that resumes it may cut the call short.
    holdTerminalMode();
    for (;;) {
        if (tcsetattr(fd_, TCSANOW, &raw_) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

void TtyTerminal::renewAfterContinue() {
    if (takeContinueNotice()) {
        widthStale_ = true;  // a window may change its size while we are stopped
        applyRawMode();
    }
}

TtyTerminal::InputWait TtyTerminal::waitForInput(int timeoutMs) {
    // A signal that comes after the caller's last look at the flags writes to
    // the wake pipe, which ends the wait at once: none can leave the program
    // blocked on a key read.
    pollfd watched[2] = {{fd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
    int polled = poll(watched, 2, timeoutMs);
    if (polled < 0) {
        return errno == EINTR ? InputWait::signalled : InputWait::failed;
    }
    if (watched[1].revents != 0) {
        drainSignalWakes();
        return InputWait::signalled;
    }
    if (polled == 0) {
        return InputWait::timedOut;
    }
    return InputWait::ready;
}

ByteRead TtyTerminal::readByte(ReadWait wait) {
    // Set at the first wait: a sequence whose rest has been read already
    // (typed ahead, or sent in one write) never asks the clock.
    long deadline = -1;
    for (;;) {
        // The flags first, then what has been read: a break drops the byte
        // that came with it, and a continue resets raw mode before any echo.
        // The resume is taken before the continue, so that a stop landing in
        // between leaves its resume for the next read, never a redraw in the
        // mode the shell left.
        if (breakRequested()) {
            return {ByteRead::Status::breakKey, 0};
        }
        bool resumed = takeResumeNotice();
        renewAfterContinue();
        // The line is drawn anew after a resume, which serves a resize as well.
        bool resized = takeResizeNotice();
        widthStale_ = widthStale_ || resized;
        if (resumed) {
            return {ByteRead::Status::resumed, 0};
        }
        if (resized) {
            return {ByteRead::Status::resized, 0};
        }
        if (inputNext_ != inputEnd_) {
            return {ByteRead::Status::byte, input_[inputNext_++]};
        }
        // Past the deadline a sequence times out only when no byte is
        // waiting: a stop that outlasted the deadline must not cut a sequence
        // whose rest was typed meanwhile.
        int timeoutMs = -1;
        if (wait == ReadWait::briefly) {
            long now = millisecondsNow();
            if (deadline < 0) {
                deadline = now + SequenceWaitMs;
            }
            long left = deadline - now;
            timeoutMs = left > 0 ? static_cast<int>(left) : 0;
        }
        switch (waitForInput(timeoutMs)) {
            case InputWait::signalled:
                continue;
            case InputWait::timedOut:
                return {ByteRead::Status::timedOut, 0};
            case InputWait::failed:
                return {ByteRead::Status::lost, 0};
            case InputWait::ready:
                break;
        }
        ssize_t got = ::read(fd_, input_.data(), readAhead_ ? input_.size() : 1);
        if (got > 0) {
            inputNext_ = 0;
            inputEnd_ = static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            // End of file or a failed read: the terminal has gone away.
            return {ByteRead::Status::lost, 0};
        }
    }
}

bool TtyTerminal::write(std::string_view bytes) {
    // A stop may come outside a key wait (during the table load): the bytes
    // written before the next key wait must not go out in the mode the shell
    // left, whose output processing would turn every LF into CR LF.
    renewAfterContinue();
    return writeAll(fd_, bytes);
}

// Asked of the terminal only when a resize (SIGWINCH) or a stop may have
// changed it; a notice that has come but is not yet taken counts as well.
int TtyTerminal::screenWidth() {
    if (widthStale_ || resizeNoticePending()) {
        winsize size{};
        width_ = ioctl(fd_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
        widthStale_ = false;
    }
    return width_;
}

int TtyTerminal::screenRows() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_row;
}

bool TtyTerminal::breakPending() { return breakRequested(); }

void TtyTerminal::discardTypedAhead() {
    tcflush(fd_, TCIFLUSH);
    inputNext_ = inputEnd_ = 0;
}

}  // namespace vigenere
