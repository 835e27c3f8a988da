#include "posix/owned_descriptor.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vigenere {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(OwnedDescriptor, ClosesWhatItOwnsOnceAndNothingItGaveUp) {
    int owned = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int givenUp = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(isOpen(owned) && isOpen(givenUp));
    {
        OwnedDescriptor first(owned);
        OwnedDescriptor second(givenUp);
        EXPECT_EQ(second.release(), givenUp);
        EXPECT_EQ(second.get(), -1);
        first.reset();
        EXPECT_FALSE(isOpen(owned));
        // A descriptor opened now may take the number just released; the
        // owner that let it go must not close it again at the end of the scope.
        owned = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    EXPECT_TRUE(isOpen(givenUp));
    EXPECT_TRUE(isOpen(owned));
    ::close(givenUp);
    ::close(owned);
}

}  // namespace
}  // namespace vigenere
