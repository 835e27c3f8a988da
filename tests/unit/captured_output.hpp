#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

// For death tests: the process under test ends inside the code, so what it
// writes goes to files that outlive it, read back afterwards with contentsOf.
namespace vigenere::testing {

// An empty file to write to; the child ends with 100 when it cannot have one,
// a status no case expects.
inline int createCaptureFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        _exit(100);
    }
    return fd;
}

inline void redirectStandardOutput(const std::string& path) {
    if (::dup2(createCaptureFile(path), STDOUT_FILENO) < 0) {
        _exit(100);
    }
}

}  // namespace vigenere::testing
