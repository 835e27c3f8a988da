#include "app/write_all.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace vigenere {
namespace {

std::atomic<int> signalsCaught{0};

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
    std::string drained;
    std::thread reader([&] {
        // The writer is blocked on the full pipe by now; the signal cuts it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    sigaction(SIGPIPE, &previous, nullptr);
    ::close(ends[1]);
}

}  // namespace
}  // namespace vigenere
