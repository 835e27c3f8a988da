// A floor for the typed-ahead session, for the study in docs/performance.md
// (not part of bench/run-all.sh): the system calls that this dialogue cannot
// do without when all its keys are typed ahead, and nothing else. It opens
// the terminal, sets raw mode, clears, reads the table file in 128-byte
// blocks, writes the first prompt, reads the keys at once, writes the rest of
// the dialogue in eight pieces of the program's sizes and restores the
// terminal. Built with VIGENERE_FLOOR_SIGNALS it first installs a handler for
// each catchable signal and makes a pipe, as the program does.

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>

#ifdef VIGENERE_FLOOR_SIGNALS
namespace {

void ignoreSignal(int) {}

}  // namespace
#endif

int main() {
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
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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
    int table = open("vtabla.dat", O_RDONLY | O_CLOEXEC);
    for (int block = 0; block < 6; ++block) {
        ok = read(table, bytes.data(), 128) > 0 && ok;
    }
    close(table);
    ok = write(fd, bytes.data(), 35) == 35 && ok;
    ok = read(fd, bytes.data(), bytes.size()) > 0 && ok;
    bytes.fill('x');
    for (long size : {162, 28, 8, 32, 101, 20, 101, 2}) {
        ok = write(fd, bytes.data(), static_cast<std::size_t>(size)) == size && ok;
    }
    tcsetattr(fd, TCSANOW, &original);
    return ok ? 0 : 1;
}
