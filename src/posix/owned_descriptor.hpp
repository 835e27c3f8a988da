#pragma once

#include <unistd.h>

namespace vigenere {

// A file descriptor closed when its owner goes out of scope. For the tools,
// which return from main: the program itself ends with _exit and keeps every
// descriptor it needs until then. close() is never retried: after EINTR the
// descriptor is already released on Linux.
class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() { reset(); }

    int get() const { return fd_; }

    // Gives the descriptor up without closing it; the caller closes it and sees
    // the close's own result.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

}  // namespace vigenere
