#include "app/process_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace vigenere {

namespace {

constexpr int InterruptStatus = 255;

volatile std::sig_atomic_t interruptEndsAtOnce = 1;
volatile std::sig_atomic_t breakRequest = 0;
volatile std::sig_atomic_t stopRequest = 0;
volatile std::sig_atomic_t continueNotice = 0;

// The self-pipe that wakes a wait for a key; made before any handler is installed.
int wakeRead = -1;
int wakeWrite = -1;

void wake() {
    int saved = errno;
    const char byte = 0;
    // Non-blocking: a full pipe already holds a wake, and a handler never blocks.
    ssize_t ignored = ::write(wakeWrite, &byte, 1);
    (void)ignored;
    errno = saved;
}

// Written once, before terminalRemembered is set; read by handlers.
int rememberedFd = -1;
termios rememberedSettings{};
volatile std::sig_atomic_t terminalRemembered = 0;

void install(int signal, void (*handler)(int), unsigned flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocked key read must come back at once to see the flag.
    action.sa_flags = static_cast<int>(flags);
    sigaction(signal, &action, nullptr);
}

void onInterrupt(int) {
    if (interruptEndsAtOnce) {
        endProcess(InterruptStatus);
    }
    breakRequest = 1;
    wake();
}

void onTermination(int) { endProcess(InterruptStatus); }

void onStop(int) {
    stopRequest = 1;
    wake();
}

void onContinue(int) {
    continueNotice = 1;
    wake();
}

void onCrash(int signal) {
    restoreTerminal();
    // SA_RESETHAND put the default action back: raising again ends the process as it would have.
    raise(signal);
}

}  // namespace

void installProcessSignals() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    install(SIGINT, onInterrupt);
    install(SIGTERM, onTermination);
    install(SIGHUP, onTermination);
    install(SIGQUIT, onTermination);
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    for (int crash : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        install(crash, onCrash, SA_RESETHAND | SA_NODEFER);
    }
    // A closed standard output must not change the status of an error stop, and
    // restoring the terminal from the background must not stop the process.
    install(SIGPIPE, SIG_IGN);
    install(SIGTTOU, SIG_IGN);
}

void setInterruptEndsAtOnce(bool atOnce) { interruptEndsAtOnce = atOnce ? 1 : 0; }

bool breakRequested() { return breakRequest != 0; }

int signalWakeFd() { return wakeRead; }

void drainSignalWakes() {
    char bytes[64];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

void clearBreakRequest() { breakRequest = 0; }

bool takeStopRequest() {
    bool requested = stopRequest != 0;
    stopRequest = 0;
    return requested;
}

bool takeContinueNotice() {
    bool noticed = continueNotice != 0;
    continueNotice = 0;
    return noticed;
}

void stopProcessHere() {
    restoreTerminal();
    install(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    // Running again after SIGCONT.
    install(SIGTSTP, onStop);
}

void rememberTerminal(int fd, const termios& original) {
    rememberedFd = fd;
    rememberedSettings = original;
    terminalRemembered = 1;
}

void restoreTerminal() {
    if (terminalRemembered) {
        tcsetattr(rememberedFd, TCSANOW, &rememberedSettings);
    }
}

void endProcess(int status) {
    restoreTerminal();
    _exit(status);
}

}  // namespace vigenere
