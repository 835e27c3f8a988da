#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vfejt {

// Output to a file descriptor through one buffer. After the first failed
// write everything further is dropped and `error` keeps the system's error
// number, so the caller checks when it suits it (`failed`), at the latest at
// the end.
struct Output {
    explicit Output(int descriptor, std::size_t capacity = 1 << 16);

    int fd;
    std::vector<char> buffer;
    std::size_t size = 0;
    int error = 0;  // errno of the first failed write; 0 while all went well
};

void put(Output& out, std::string_view text);
void putNumber(Output& out, std::uint64_t value);
// With `decimals` digits after the point, rounded; negative values get a '-'.
void putDecimal(Output& out, double value, int decimals);

// Writes what is buffered and empties the buffer, whether or not that worked.
void drain(Output& out);

// Inline: the encoder puts every letter through it.
inline void putByte(Output& out, std::uint8_t byte) {
    if (out.size == out.buffer.size()) {
        drain(out);
    }
    out.buffer[out.size++] = static_cast<char>(byte);
}

// A file name in a message, quoted as a shell would read it back, so that a
// name's control characters or broken UTF-8 cannot act on the terminal.
void putFileName(Output& out, std::string_view name);

// Writes what is buffered; true when everything written so far reached the file.
bool flush(Output& out);

inline bool failed(const Output& out) { return out.error != 0; }

}  // namespace vfejt
