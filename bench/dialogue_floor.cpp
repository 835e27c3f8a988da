// A floor for the typed-ahead session, for the study in docs/performance.md
// (not part of bench/run-all.sh): the system calls that this dialogue cannot
// do without when all its keys are typed ahead, and nothing else. It opens
// the terminal, sets raw mode, clears, reads the table file in 128-byte
// blocks, writes the first prompt, reads the keys at once, writes the rest of
// the dialogue in eight pieces of the program's sizes and restores the
// terminal. Built with VIGENERE_FLOOR_SIGNALS it first installs a handler for
// each catchable signal and makes a pipe, as the program does. Built with
// VIGENERE_FLOOR_ALL_CALLS as well, it makes every other system call that the
// program makes in such a session, in the same order: the alternate signal
// stack, the signal mask, the terminal lock (its number, the device's open,
// fstatat, tcgetpgrp, flock), the job-control check, the table's two checks,
// the width, and the checks around the restore. The program beside it shows
// what its own code costs beyond its calls.

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#ifdef VIGENERE_FLOOR_ALL_CALLS
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <charconv>
#include <string_view>
#endif

#include <array>

#ifdef VIGENERE_FLOOR_SIGNALS
namespace {

void ignoreSignal(int) {}

#ifdef VIGENERE_FLOOR_ALL_CALLS
alignas(16) char alternateStack[64 * 1024];

// The lock's calls on the device node of the terminal that `fd` leads to.
bool lockTerminal(int fd) {
    unsigned int number = 0;
    if (ioctl(fd, TIOCGDEV, &number) != 0) {
        return false;
    }
    unsigned int minor = (number & 0xFF) | ((number >> 12) & 0xFFF00);
    std::array<char, 32> path{};
    std::string_view prefix = "/dev/pts/";
    prefix.copy(path.data(), prefix.size());
    std::to_chars(path.data() + prefix.size(), path.data() + path.size() - 1, minor);
    int node = open(path.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    return node >= 0 && fstatat(node, "", &status, AT_EMPTY_PATH) == 0 && tcgetpgrp(node) >= 0 &&
           flock(node, LOCK_EX | LOCK_NB) == 0;
}
#endif

}  // namespace
#endif

int main() {
#ifdef VIGENERE_FLOOR_ALL_CALLS
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
#endif
#ifdef VIGENERE_FLOOR_SIGNALS
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        return 1;
    }
    for (int signal = 1; signal < 28; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            struct sigaction action {};
            action.sa_handler = ignoreSignal;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    }
#endif
#ifdef VIGENERE_FLOOR_ALL_CALLS
    for (int jobControl : {SIGTTIN, SIGTTOU}) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(jobControl, &byDefault, nullptr);
    }
    sigset_t unblocked{};
    sigfillset(&unblocked);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
#endif
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
#ifdef VIGENERE_FLOOR_ALL_CALLS
    if (fd < 0 || !isatty(fd) || !lockTerminal(fd) || tcgetpgrp(fd) != getpgrp()) {
        return 1;
    }
#endif
    termios original{};
    if (fd < 0 || tcgetattr(fd, &original) != 0) {
        return 1;
    }
    termios raw = original;
    cfmakeraw(&raw);
    raw.c_lflag |= ISIG;
    tcsetattr(fd, TCSANOW, &raw);
    std::array<char, 256> bytes{};
    bytes.fill('x');
    bool ok = write(fd, bytes.data(), 7) == 7;
#ifdef VIGENERE_FLOOR_ALL_CALLS
    struct stat status {};
    ok = stat("vtabla.dat", &status) == 0 && ok;
#endif
    int table = open("vtabla.dat", O_RDONLY | O_CLOEXEC);
#ifdef VIGENERE_FLOOR_ALL_CALLS
    ok = fstatat(table, "", &status, AT_EMPTY_PATH) == 0 && ok;
#endif
    for (int block = 0; block < 6; ++block) {
        ok = read(table, bytes.data(), 128) > 0 && ok;
    }
    close(table);
#ifdef VIGENERE_FLOOR_ALL_CALLS
    winsize window{};
    ok = ioctl(fd, TIOCGWINSZ, &window) == 0 && ok;
#endif
    ok = write(fd, bytes.data(), 35) == 35 && ok;
#ifdef VIGENERE_FLOOR_ALL_CALLS
    pollfd ready[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    ok = poll(ready, 2, -1) > 0 && ok;
#endif
    ok = read(fd, bytes.data(), bytes.size()) > 0 && ok;
    bytes.fill('x');
    for (long size : {162, 28, 8, 32, 101, 20, 101, 2}) {
        ok = write(fd, bytes.data(), static_cast<std::size_t>(size)) == size && ok;
    }
#ifdef VIGENERE_FLOOR_ALL_CALLS
    ok = tcgetpgrp(fd) == getpgrp() && ok;
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &before);
#endif
    tcsetattr(fd, TCSANOW, &original);
#ifdef VIGENERE_FLOOR_ALL_CALLS
    sigaction(SIGTTOU, &before, nullptr);
#endif
    return ok ? 0 : 1;
}
