#include "app/terminal_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "text/buffered_bytes.hpp"

namespace vigenere {

namespace {

using Path = std::array<char, 64>;

// `prefix` and the decimal digits of `number`, ended by a NUL. Not snprintf:
// the C library's formatter is code and tables that nothing else at start
// uses, and running it brought more of them into memory than the whole
// program's own code (docs/performance.md, peak resident memory).
Path pathOf(std::string_view prefix, unsigned int number) {
    Path path{};
    std::size_t size = 0;
    DecimalDigits decimal = decimalDigitsOf(number);
    std::string_view digits = decimal.view();
    // Every prefix here is short: the digits always fit, with the NUL after them.
    fillBuffer(path, size, prefix);
    fillBuffer(path, size, digits);
    return path;
}

// The seventh field of /proc/self/stat, read after the last ')' (the program's
// name before it may hold spaces and parentheses). 0: no controlling terminal.
unsigned long terminalNumberFromStat() {
    int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::array<char, 1024> text{};
    ssize_t got = ::read(fd, text.data(), text.size() - 1);
    ::close(fd);
    if (got <= 0) {
        return 0;
    }
    std::string_view stat(text.data(), static_cast<std::size_t>(got));
    std::size_t at = stat.rfind(')');
    // State, parent, group, session, then the terminal.
    for (int field = 0; field < 5 && at != std::string_view::npos; ++field) {
        at = stat.find(' ', at + 1);
    }
    if (at == std::string_view::npos) {
        return 0;
    }
    unsigned long number = 0;
    for (std::size_t i = at + 1; i < stat.size() && stat[i] >= '0' && stat[i] <= '9'; ++i) {
        number = number * 10 + static_cast<unsigned long>(stat[i] - '0');
    }
    return number;
}

// The number of the terminal that `controlling` (an open /dev/tty) leads to,
// in the layout of /proc/self/stat. One ioctl asks the terminal itself; the
// file (three calls, and the kernel's formatting of some fifty fields) is
// read only where that ioctl is unknown.
unsigned long terminalNumber(int controlling) {
    unsigned int number = 0;
    if (ioctl(controlling, TIOCGDEV, &number) == 0) {
        return number;
    }
    return terminalNumberFromStat();
}

// An open descriptor on `path` when it is the controlling terminal's node, else -1.
int openIfControllingTerminal(const char* path, dev_t device) {
    int fd = -1;
    do {
        fd = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat node {};
    // tcgetpgrp() answers only for the caller's own controlling terminal: a
    // node of the same number in another pseudo-terminal file system fails it.
    // fstatat, not fstat, for the reason in cipher/posix_file_port.cpp.
    if (fstatat(fd, "", &node, AT_EMPTY_PATH) != 0 || !S_ISCHR(node.st_mode) ||
        node.st_rdev != device || tcgetpgrp(fd) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Where the node may be: the pseudo-terminal of that number, what standard
// input, output or error lead to, and the console's virtual and serial lines.
int openTerminalNode(unsigned long number) {
    // The kernel's layout of the number: minor in bits 31-20 and 7-0, major in 15-8.
    unsigned int major = static_cast<unsigned int>((number >> 8) & 0xFFF);
    unsigned int minor = static_cast<unsigned int>((number & 0xFF) | ((number >> 12) & 0xFFF00));
    dev_t device = makedev(major, minor);
    // Every pseudo-terminal has major 136; its minor is its number.
    constexpr unsigned int PtyMajor = 136;
    if (major == PtyMajor) {
        if (int fd = openIfControllingTerminal(pathOf("/dev/pts/", minor).data(), device);
            fd >= 0) {
            return fd;
        }
    }
    for (int standard = 0; standard <= 2; ++standard) {
        Path path{};
        Path link = pathOf("/proc/self/fd/", static_cast<unsigned int>(standard));
        ssize_t length = readlink(link.data(), path.data(), path.size() - 1);
        if (length > 0) {
            path[static_cast<std::size_t>(length)] = '\0';
            if (int fd = openIfControllingTerminal(path.data(), device); fd >= 0) {
                return fd;
            }
        }
    }
    constexpr unsigned int ConsoleMajor = 4;
    constexpr unsigned int FirstSerialMinor = 64;
    if (major == ConsoleMajor && minor > 0) {
        Path path = minor < FirstSerialMinor ? pathOf("/dev/tty", minor)
                                             : pathOf("/dev/ttyS", minor - FirstSerialMinor);
        return openIfControllingTerminal(path.data(), device);
    }
    return -1;
}

}  // namespace

TerminalLock lockControllingTerminal(int controlling) {
    unsigned long number = terminalNumber(controlling);
    if (number == 0) {
        return TerminalLock::unavailable;
    }
    int fd = openTerminalNode(number);
    if (fd < 0) {
        return TerminalLock::unavailable;
    }
    // flock(), not a record lock: it needs no write access to the node, and it
    // lasts as long as this descriptor, which stays open (and is closed on exec).
    int locked = -1;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        return TerminalLock::taken;
    }
    bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? TerminalLock::heldElsewhere : TerminalLock::unavailable;
}

}  // namespace vigenere
