#include "app/process_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "app/alternate_signal_stack.hpp"
#include "app/exit_status.hpp"
#include "app/inherited_signal_state.hpp"

namespace vigenere {

namespace {

volatile std::sig_atomic_t interruptEndsAtOnce = 1;
volatile std::sig_atomic_t breakRequest = 0;
volatile std::sig_atomic_t continueNotice = 0;
volatile std::sig_atomic_t resumeNotice = 0;
volatile std::sig_atomic_t resizeNotice = 0;

// The self-pipe that wakes a wait for a key; made before any handler is installed.
int wakeRead = -1;
int wakeWrite = -1;

// Written before terminalRemembered is set (a fence keeps that order); read by handlers.
int rememberedFd = -1;
termios rememberedSettings{};
volatile std::sig_atomic_t terminalRemembered = 0;
// Set while the terminal's mode is the program's: from just before raw mode is
// set until a stop hands the terminal back. Only then is a restore ours to do.
volatile std::sig_atomic_t modeHeld = 0;

// Every signal given a handler here, to be unblocked whatever the parent blocked.
sigset_t handledSignals{};

void install(int signal, void (*handler)(int), unsigned flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a key must come back at once to see the flag.
    // SA_ONSTACK: a handler must run even when the stack has overflowed.
    // sa_flags is an int and SA_RESETHAND its sign bit: the conversion wraps
    // (defined since C++20), and the bits the C library's widening to the
    // kernel's unsigned long sets above it are dropped by the kernel.
    action.sa_flags = static_cast<int>(flags) | SA_ONSTACK;
    sigaction(signal, &action, nullptr);
    if (handler != SIG_IGN && handler != SIG_DFL) {
        sigaddset(&handledSignals, signal);
    }
}

void wake() {
    int saved = errno;
    const char byte = 0;
    // Non-blocking: a full pipe already holds a wake, and a handler never blocks.
    ssize_t ignored = ::write(wakeWrite, &byte, 1);
    (void)ignored;
    errno = saved;
}

void onInterrupt(int) {
    if (interruptEndsAtOnce) {
        // The same key as the break: what was typed ahead must not reach the
        // shell. NOFLSH keeps the kernel from throwing it away, so we do.
        if (terminalRemembered) {
            tcflush(rememberedFd, TCIFLUSH);
        }
        endProcess(ExitStatus::Interrupted);
    }
    breakRequest = 1;
    wake();
}

void onTermination(int) { endProcess(ExitStatus::Interrupted); }

void onStop(int signal) {
    int saved = errno;
    restoreTerminal();
    // The terminal is the shell's now; whatever it is set to when we end is not ours to undo.
    modeHeld = 0;
    // Stop right here, wherever the program is: with the default action put
    // back, the signal raised again stops the process once it is let in.
    install(signal, SIG_DFL);
    sigset_t stop{};
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    raise(signal);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    // Running again after SIGCONT; the handler's return blocks nothing new.
    install(signal, onStop);
    continueNotice = 1;
    resumeNotice = 1;
    wake();
    errno = saved;
}

void onContinue(int) {
    continueNotice = 1;
    wake();
}

void onResize(int) {
    resizeNotice = 1;
    wake();
}

void onFatalSignal(int signal) {
    restoreTerminal();
    // SA_RESETHAND put the default action back: raising again ends the process as it would have.
    raise(signal);
}

}  // namespace

void installProcessSignals() {
    useAlternateSignalStack();
    sigemptyset(&handledSignals);
    install(SIGINT, onInterrupt);
    install(SIGTERM, onTermination);
    install(SIGHUP, onTermination);
    install(SIGQUIT, onTermination);
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    install(SIGWINCH, onResize);
    // Crashes, and the signals whose default is to end the process that nobody
    // sends this program on purpose: none may leave the terminal raw.
    for (int fatal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ,
                      SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT}) {
        install(fatal, onFatalSignal, SA_RESETHAND | SA_NODEFER);
    }
    // A closed standard output must not change the status of an error stop.
    install(SIGPIPE, SIG_IGN);
    resetInheritedSignalState(handledSignals);
}

void openSignalWake() {
    // Without the pipe (no descriptor free) the waits watch the terminal
    // alone: every signal still sets its flag and is acted on, at worst one
    // key later when it lands just before a wait.
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
}

void setInterruptEndsAtOnce(bool atOnce) { interruptEndsAtOnce = atOnce ? 1 : 0; }

bool breakRequested() { return breakRequest != 0; }

void clearBreakRequest() { breakRequest = 0; }

int signalWakeFd() { return wakeRead; }

void drainSignalWakes() {
    char bytes[64];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

// A handler may set the flag between the look and the clear: clearing only a
// flag seen set can merge two notices into one, but never loses one.
bool takeResumeNotice() {
    if (resumeNotice == 0) {
        return false;
    }
    resumeNotice = 0;
    return true;
}

bool takeResizeNotice() {
    if (resizeNotice == 0) {
        return false;
    }
    resizeNotice = 0;
    return true;
}

bool resizeNoticePending() { return resizeNotice != 0; }

bool takeContinueNotice() {
    if (continueNotice == 0) {
        return false;
    }
    continueNotice = 0;
    return true;
}

void rememberTerminal(int fd, const termios& original) {
    rememberedFd = fd;
    rememberedSettings = original;
    // A handler that sees the flag must see the whole of the settings.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminalRemembered = 1;
}

void holdTerminalMode() { modeHeld = 1; }

void restoreTerminal() {
    // A stopped program killed later, or one whose group another job has
    // replaced in the foreground, would put its settings over that job's.
    if (!terminalRemembered || !modeHeld || tcgetpgrp(rememberedFd) != getpgrp()) {
        return;
    }
    // The group may lose the foreground between the look and the change: the
    // change must never stop the process.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &before);
    tcsetattr(rememberedFd, TCSANOW, &rememberedSettings);
    sigaction(SIGTTOU, &before, nullptr);
}

void endProcess(int status) {
    restoreTerminal();
    _exit(status);
}

}  // namespace vigenere
