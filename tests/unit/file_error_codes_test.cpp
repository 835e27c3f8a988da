/*
 * Checks the way from an errno value to a result code and its words, first with plain numbers and
 * then with real files. The plain tests call the mapping and wording functions directly and touch
 * no disk. The fixture tests each get a fresh temporary directory, put a file, link, FIFO or
 * socket in it and open that through PosixFilePort, so their codes depend on what the running
 * system answers.
 */
#include "cipher/file_error_codes.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cipher/load_substitution_table.hpp"
#include "cipher/posix_file_port.hpp"

namespace vigenere {
namespace {

// The operation is part of the input because one errno can give different codes: EIO is 161 for a
// read but 162 for an open or a close.
struct Mapping {
    int error;
    FileOperation operation;
    ResultCode code;
};

TEST(FileErrorCodes, MapsSystemErrorsToTheReportedCodes) {
    const Mapping mappings[] = {
        {ENOENT, FileOperation::open, 2},       {ENOTDIR, FileOperation::open, 3},
        {ENAMETOOLONG, FileOperation::open, 3}, {ELOOP, FileOperation::open, 3},
        {EMFILE, FileOperation::open, 4},       {ENFILE, FileOperation::open, 4},
        {EACCES, FileOperation::open, 5},       {EPERM, FileOperation::open, 5},
        {EISDIR, FileOperation::read, 5},       {EBADF, FileOperation::read, 6},
        {EBADF, FileOperation::close, 6},       {ENXIO, FileOperation::open, 152},
        {ENODEV, FileOperation::open, 152},     {ENOMEDIUM, FileOperation::open, 152},
        {EIO, FileOperation::read, 161},        {EIO, FileOperation::open, 162},
        {EIO, FileOperation::close, 162},       {ENOSPC, FileOperation::read, 162},
        {EOVERFLOW, FileOperation::open, 162},
    };
    for (const Mapping& m : mappings) {
        EXPECT_EQ(fileErrorCode(m.operation, m.error), m.code) << "errno " << m.error;
    }
}

// Every code the mapping gives has words of its own: a code added to the
// mapping without them would be told only as "file error".
TEST(FileErrorCodes, EveryCodeGivenHasItsOwnWords) {
    // Starts at 1 because errno 0 means no error. The range also takes in numbers that name no
    // error, so the mapping's fallback needs words too.
    for (int error = 1; error < 200; ++error) {
        for (FileOperation operation :
             {FileOperation::open, FileOperation::read, FileOperation::close}) {
            ResultCode code = fileErrorCode(operation, error);
            EXPECT_NE(fileErrorWords(code), "file error") << "code " << int{code};
        }
    }
    EXPECT_EQ(fileErrorWords(FileNotFound), "file not found");
    EXPECT_EQ(fileErrorWords(ReadFault), "read fault");
}

// Real files in a directory of their own: what the system gives for each.
class PosixFilePortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the six X characters in place; the result is
        // the directory's real name.
        char pattern[] = "/tmp/vigenere-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // remove_all deletes a symbolic link itself and not its target, so the link to /dev/zero is
    // harmless here. A file of mode 0 goes too, as deleting needs rights on the directory only.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const char* name) const { return dir + "/" + name; }

    // A successful open is closed again before returning, so callers may look at the code and the
    // flag but must not use the handle.
    FileOpen openOf(const std::string& name) {
        PosixFilePort files;
        FileOpen opened = files.openForReading(name);
        if (opened.code == Success) {
            files.close(opened.handle);
        }
        return opened;
    }
    ResultCode openCode(const std::string& name) { return openOf(name).code; }

    // Refused as access denied, and said to be no regular file.
    void expectNoRegularFile(const std::string& name) {
        FileOpen opened = openOf(name);
        EXPECT_EQ(opened.code, 5) << name;
        EXPECT_TRUE(opened.notRegularFile) << name;
    }

    std::string dir;
};

TEST_F(PosixFilePortTest, OpensARegularFileAndReadsItToTheEnd) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(path("table")) << "ABC";
    PosixFilePort files;
    FileOpen opened = files.openForReading(path("table"));
    ASSERT_EQ(opened.code, Success);
    std::uint8_t buffer[128];
    FileRead first = files.read(opened.handle, buffer);
    EXPECT_EQ(first.code, Success);
    EXPECT_EQ(first.count, 3u);
    // The first read took all three bytes, so a count of 0 here means the end of the file.
    EXPECT_EQ(files.read(opened.handle, buffer).count, 0u);
    EXPECT_EQ(files.close(opened.handle), Success);
}

TEST_F(PosixFilePortTest, MissingNamesGiveNotFoundAndPathNotFound) {
    EXPECT_EQ(openCode(path("missing")), 2);
    std::ofstream(path("file")) << "x";
    EXPECT_EQ(openCode(path("file/inside")), 3);  // a file used as a directory
    // The target is relative to the link's own directory, so the link points to itself and
    // resolving it fails with ELOOP.
    ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
    EXPECT_EQ(openCode(path("loop")), 3);
}

TEST_F(PosixFilePortTest, NamesThatAreNoRegularFileAreRefused) {
    ASSERT_EQ(mkdir(path("directory").c_str(), 0755), 0);
    // The system lets a directory be opened for reading, so the open call's errno alone would not
    // refuse it.
    expectNoRegularFile(path("directory"));

    // With no writer a FIFO would block a plain open; it must not.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    expectNoRegularFile(path("fifo"));

    // Opening follows the link, so what counts is the character device behind it.
    ASSERT_EQ(symlink("/dev/zero", path("zero").c_str()), 0);
    expectNoRegularFile(path("zero"));

    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = path("socket");
    // Copying at most one byte less than the array keeps the final zero from the initialisation,
    // because copy adds no terminator.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // On Linux, opening a socket file fails with ENXIO, which the table above maps to 152; a
    // socket must still be reported as 5 with the flag set.
    expectNoRegularFile(socketPath);
    close(listener);
}

// The end of every message about a failed table file, in both tools.
TEST(FileOperationWords, SayWhereItFailed) {
    EXPECT_EQ(fileOperationWords(FileOperation::open), " (when opening it)");
    EXPECT_EQ(fileOperationWords(FileOperation::open, true),
              " (when opening it: it is not a regular file)");
    // The flag changes the words for an open only; for a read it is ignored.
    EXPECT_EQ(fileOperationWords(FileOperation::read, true), " (when reading it)");
    EXPECT_EQ(fileOperationWords(FileOperation::close), " (when closing it)");
    EXPECT_EQ(operationAt(LoadCheckSite::skipLine), FileOperation::read);
    EXPECT_EQ(operationAt(LoadCheckSite::readCell), FileOperation::read);
    EXPECT_EQ(operationAt(LoadCheckSite::close), FileOperation::close);
}

TEST_F(PosixFilePortTest, AnUnreadableFileIsAccessDenied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file; the end-to-end suite runs this case as nobody";
    }
    std::ofstream(path("secret")) << "x";
    ASSERT_EQ(chmod(path("secret").c_str(), 0), 0);
    FileOpen opened = openOf(path("secret"));
    EXPECT_EQ(opened.code, 5);
    // The code is the same 5 that a directory gives, so this flag is what tells missing permission
    // from a wrong kind of file.
    EXPECT_FALSE(opened.notRegularFile);
}

}  // namespace
}  // namespace vigenere
