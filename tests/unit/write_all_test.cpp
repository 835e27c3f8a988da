#include "posix/write_all.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace vigenere {
namespace {

std::atomic<int> signalsCaught{0};

// True once the thread is inside a write system call (the first field of
// /proc/self/task/TID/syscall is the number of the call it is blocked in).
bool blockedInWrite(pid_t thread) {
    std::ifstream state("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return state >> number && number == SYS_write;
}

void countSignal(int) { signalsCaught.fetch_add(1); }

// Fills the pipe until a write would block, and returns how much it took.
std::size_t fillPipe(int writeEnd) {
    int flags = fcntl(writeEnd, F_GETFL);
    fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    char block[4096] = {};
    std::size_t filled = 0;
    for (ssize_t n; (n = ::write(writeEnd, block, sizeof block)) > 0;) {
        filled += static_cast<std::size_t>(n);
    }
    fcntl(writeEnd, F_SETFL, flags);
    return filled;
}

TEST(WriteAll, AWriteCutShortByASignalGoesOn) {
    // A handler without SA_RESTART, like the program's stop and continue
    // handlers: a blocked write returns EINTR when the signal comes.
    struct sigaction action {};
    action.sa_handler = countSignal;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::size_t filled = fillPipe(ends[1]);
    const std::string line = "Runtime error 002 at 0001:0010.\r\n";

    pthread_t writer = pthread_self();
    pid_t writerId = gettid();
    std::string drained;
    bool sawTheBlockedWrite = false;
    std::thread reader([&] {
        // Only a write blocked on the full pipe can be cut by the signal.
        for (int tries = 0; tries < 5000 && !sawTheBlockedWrite; ++tries) {
            sawTheBlockedWrite = blockedInWrite(writerId);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pthread_kill(writer, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char block[4096];
        for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) {
            drained.append(block, static_cast<std::size_t>(n));
        }
    });
    bool written = writeAll(ends[1], line);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_TRUE(sawTheBlockedWrite);
    EXPECT_TRUE(written);
    EXPECT_EQ(signalsCaught.load(), 1);
    ASSERT_EQ(drained.size(), filled + line.size());
    EXPECT_EQ(drained.substr(filled), line);
}

TEST(WriteAll, AReaderThatHasGoneAwayIsAFailure) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ::close(ends[0]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
    EXPECT_FALSE(writeAll(ends[1], "lost"));
    EXPECT_EQ(writeAllOrErrorNumber(ends[1], "lost"), EPIPE);
    sigaction(SIGPIPE, &previous, nullptr);
    ::close(ends[1]);
}

}  // namespace
}  // namespace vigenere
