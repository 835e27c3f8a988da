#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vtabla {

// Output to a file descriptor through one fixed buffer: nothing is allocated,
// and a report of any length goes out in pieces of at most the buffer's size.
// After the first failed write everything further is dropped and `failed`
// stays set, so the caller checks once, at the end.
struct Writer {
    int fd = 1;
    std::array<char, 4096> buffer{};
    std::size_t size = 0;
    bool failed = false;
};

void put(Writer& out, std::string_view text);
void putByte(Writer& out, std::uint8_t byte);
void putNumber(Writer& out, std::uint64_t value);

// "0x1A", upper-case hexadecimal.
void putHexByte(Writer& out, std::uint8_t byte);

// The UTF-8 form of the byte's code page 437 glyph, as the program's console
// shows it.
void putGlyph(Writer& out, std::uint8_t byte);

// Letters are counted from 0: 0 is "A".
void putLetter(Writer& out, int letter);

// Writes what is buffered; true when everything written so far reached the file.
bool flush(Writer& out);

}  // namespace vtabla
