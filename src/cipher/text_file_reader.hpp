#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cipher/file_port.hpp"
#include "text/control_bytes.hpp"
#include "text/result_code.hpp"

namespace vigenere {

// The end-of-file byte: what a read past the end returns, and the byte at which
// a line skip stops.
inline constexpr std::uint8_t EndOfFileByte = ControlByte::EndOfFile;

// One file open for reading, in blocks of up to 128 bytes into its own buffer.
// position == end means the buffer is spent; atEnd latches the end of the file,
// so that no read is made once a refill has brought nothing. bufferOffset is
// where the buffer's first byte lies in the file.
struct TextFileReader {
    static constexpr std::size_t BlockSize = 128;

    FilePort* port = nullptr;
    FileHandle handle = -1;
    std::array<std::uint8_t, BlockSize> buffer{};
    std::uint64_t bufferOffset = 0;
    std::uint16_t position = 0;
    std::uint16_t end = 0;
    bool atEnd = false;
};

struct ByteResult {
    std::uint8_t byte;
    ResultCode code;
};

// The open's result as the port gave it; the reader holds the file on success.
FileOpen openFile(TextFileReader& reader, FilePort& port, std::string_view name);

// The next byte of the file, 0x1A at and after its end (not an error).
ByteResult readByte(TextFileReader& reader);

// Consumes up to and including the next CR, and one LF right after it; stops in
// front of a 0x1A and at the end of the file.
ResultCode skipLine(TextFileReader& reader);

ResultCode closeFile(TextFileReader& reader);

// How many bytes of the file have been consumed.
inline std::uint64_t offsetOf(const TextFileReader& reader) {
    return reader.bufferOffset + reader.position;
}

}  // namespace vigenere
