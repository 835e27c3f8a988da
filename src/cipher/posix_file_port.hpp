#pragma once

#include "cipher/file_port.hpp"

namespace vigenere {

// Files of the real file system. Only regular files are opened: a directory,
// pipe, socket or device behind the name is refused as access denied, and the
// open never blocks (a FIFO with no writer cannot hold the program).
class PosixFilePort final : public FilePort {
public:
    FileOpen openForReading(std::string_view name) override;
    FileRead read(FileHandle handle, std::span<std::uint8_t> into) override;
    ResultCode close(FileHandle handle) override;
};

}  // namespace vigenere
