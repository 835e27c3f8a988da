#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vtabla {

// Output to a file descriptor through one fixed buffer: nothing is allocated,
// and a report of any length goes out in pieces of at most the buffer's size.
// After the first failed write everything further is dropped and `error`
// keeps the system's error number, so the caller checks once, at the end.
struct Writer {
    int fd = 1;
    std::array<char, 4096> buffer{};
    std::size_t size = 0;
    int error = 0;  // errno of the first failed write; 0 while all went well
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

// A file name or an argument as the user typed it, with its control
// characters and broken UTF-8 escaped so that none acts on the terminal.
void putName(Writer& out, std::string_view name);

// Writes what is buffered; true when everything written so far reached the file.
bool flush(Writer& out);

// The phrases every report is made of.

// "1 line", "3 lines".
void putCount(Writer& out, std::uint64_t count, std::string_view one, std::string_view many);

// A run of rows or columns, letters counted from 0: "row B", "rows B and C",
// "columns B to D". Neighbours are joined by "and", longer runs by "to".
void putLetterRun(Writer& out, std::string_view one, std::string_view many, int first, int last);

// The same for line numbers, after a word of the caller's: "3", "3 and 4", "3 to 7".
void putNumberRun(Writer& out, std::uint64_t first, std::uint64_t last);

// "row B, column Z", counted from 0.
void putCell(Writer& out, int row, int column);

}  // namespace vtabla
