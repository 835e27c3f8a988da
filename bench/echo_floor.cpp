// The floor of the key-to-echo benchmarks: a raw-mode terminal program that
// does nothing between a key and its echo but one read and one write. Whatever
// it costs is the pseudo-terminal hop itself, which no program can beat.
//
// A read that ends in a lone ESC waits 50 ms for more before the write, as
// the escape-sequence rule makes any program wait: the Esc benchmark then has
// the timer's own wake-up on this machine as its floor, not just the hop.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>

int main() {
    constexpr char Escape = 0x1b;
    constexpr int EscapeWaitMs = 50;

    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios original{};
    if (fd < 0 || tcgetattr(fd, &original) != 0) {
        return 1;
    }
    termios raw = original;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);

    std::array<char, 256> bytes{};
    for (;;) {
        ssize_t got = read(fd, bytes.data(), bytes.size());
        if (got <= 0) {
            break;
        }
        if (bytes[static_cast<std::size_t>(got - 1)] == Escape) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, EscapeWaitMs) > 0) {
                ssize_t more =
                    read(fd, bytes.data() + got, bytes.size() - static_cast<std::size_t>(got));
                got += more > 0 ? more : 0;
            }
        }
        if (write(fd, bytes.data(), static_cast<std::size_t>(got)) != got) {
            break;
        }
    }
    tcsetattr(fd, TCSANOW, &original);
    return 0;
}
