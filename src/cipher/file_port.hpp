#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/result_code.hpp"

namespace vigenere {

// The file operations the table reader needs, each yielding the program's own
// error code. The real one maps the system's errors (PosixFilePort); tests use
// fakes that hold the file in memory or fail on purpose.
using FileHandle = int;

struct FileOpen {
    ResultCode code;
    FileHandle handle;
    // With AccessDenied: the name is a directory, FIFO, socket or device, which
    // is refused before the permissions are even asked.
    bool notRegularFile = false;
};

struct FileRead {
    ResultCode code;
    std::size_t count;  // 0 with code Success: the end of the file
};

class FilePort {
public:
    virtual FileOpen openForReading(std::string_view name) = 0;
    virtual FileRead read(FileHandle handle, std::span<std::uint8_t> into) = 0;
    virtual ResultCode close(FileHandle handle) = 0;

protected:
    FilePort() = default;
    FilePort(const FilePort&) = default;
    FilePort& operator=(const FilePort&) = default;
    ~FilePort() = default;
};

}  // namespace vigenere
