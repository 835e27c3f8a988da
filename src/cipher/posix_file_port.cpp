#include "cipher/posix_file_port.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "cipher/file_error_codes.hpp"

namespace vigenere {

namespace {

// The name must be a C string; names longer than this cannot be a file name here.
constexpr std::size_t MaxName = 4096;

bool existsAsNonRegular(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

FileOpen PosixFilePort::openForReading(std::string_view name) {
    std::array<char, MaxName> path{};
    if (name.size() >= path.size()) {
        return {fileErrorCode(FileOperation::open, ENAMETOOLONG), -1};
    }
    name.copy(path.data(), name.size());

    // What the name is decides first, before anything is opened: opening a
    // device can do something of its own (a serial line, a tape).
    if (existsAsNonRegular(path.data())) {
        return {AccessDenied, -1, true};
    }

    // O_NONBLOCK: opening a FIFO must not wait for a writer. O_NOCTTY: a
    // terminal device must never become the controlling terminal.
    int fd = -1;
    do {
        fd = ::open(path.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);

    if (fd < 0) {
        int error = errno;
        // The name may have been replaced since the look above.
        if (existsAsNonRegular(path.data())) {
            return {AccessDenied, -1, true};
        }
        return {fileErrorCode(FileOperation::open, error), -1};
    }

    // The same check on what was opened, in case the name changed in between.
    // fstatat with an empty name, not fstat: the C library's fstat passes the
    // kernel an empty name from its own read-only data, and that one read
    // brings 64 KiB of it into the program's memory (docs/performance.md).
    struct stat status {};
    if (::fstatat(fd, "", &status, AT_EMPTY_PATH) != 0) {
        int error = errno;
        ::close(fd);
        return {fileErrorCode(FileOperation::open, error), -1};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return {AccessDenied, -1, true};
    }
    return {Success, fd};
}

FileRead PosixFilePort::read(FileHandle handle, std::span<std::uint8_t> into) {
    for (;;) {
        ssize_t got = ::read(handle, into.data(), into.size());
        if (got >= 0) {
            return {Success, static_cast<std::size_t>(got)};
        }
        if (errno != EINTR) {
            return {fileErrorCode(FileOperation::read, errno), 0};
        }
    }
}

ResultCode PosixFilePort::close(FileHandle handle) {
    // Never retried: after EINTR the descriptor is already released on Linux.
    if (::close(handle) != 0 && errno != EINTR) {
        return fileErrorCode(FileOperation::close, errno);
    }
    return Success;
}

}  // namespace vigenere
