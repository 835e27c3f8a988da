/*
 * Repeats write until no bytes remain, and can turn a failure into an error number.
 */
#include "posix/write_all.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace vigenere {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // After 3 of 10 bytes, the next round offers 7.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int writeAllOrErrorNumber(int fd, std::string_view bytes) {
    // A write of 0 would leave an earlier call's error standing.
    errno = 0;
    if (writeAll(fd, bytes)) {
        return 0;
    }
    // A write that took nothing sets no error of its own.
    return errno != 0 ? errno : EIO;
}

}  // namespace vigenere
