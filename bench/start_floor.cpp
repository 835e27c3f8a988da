// The floor of the start-up benchmarks: the least a terminal program does
// before its first prompt is on the screen (be loaded, open the terminal, write
// one line) and, with nothing to read, the least it does before it exits.

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

int main() {
    // The program's first prompt, so that both put the same bytes on the
    // screen; the terminal's own output processing makes the LF a CR LF.
    constexpr std::string_view Line =
        "Adja meg a k\xC3\xB3"
        "doland\xC3\xB3 sz\xC3\xB6veget!\n";
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return 1;
    }
    return write(fd, Line.data(), Line.size()) == static_cast<ssize_t>(Line.size()) ? 0 : 1;
}
