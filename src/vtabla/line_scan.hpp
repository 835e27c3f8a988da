#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/substitution_table.hpp"

namespace vtabla {

// The file's lines as the loader sees them: a line ends at a CR, or a CR and
// the LF right after it; an LF alone is an ordinary byte. The scan follows
// the load byte by byte beside the lines only to say where each byte ends up,
// so that a report can name the row and column a problem affects. It never
// produces cells: those come from the loader itself.

inline constexpr std::uint64_t NeededLines = 26;
inline constexpr std::uint64_t NeededBytes = 26;
inline constexpr std::size_t KeptProblems = 64;

// Where one byte of the file ends up. Rows and columns count from 0 (A).
enum class Landing : std::uint8_t {
    none,     // nowhere: there is no such byte and no cell it would affect
    cell,     // the byte is cell [row, column]
    skipped,  // the byte lies in the rest of a line that is skipped after row `row`
    notRead,  // the load ended before this byte
    pastEnd,  // the file ended here: cell [row, column] and the rest of the table hold 0x1A
};

struct Place {
    Landing landing = Landing::none;
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

enum class LineProblemKind : std::uint8_t {
    shortLine,          // fewer than 26 bytes before the line end
    loneLineFeed,       // an LF without a CR before it: no line end
    endOfFileByteLate,  // a 0x1A after the 26th byte of a line: it stops the skip
    fewerLines,         // the file ends before its 26th line
};

struct LineProblem {
    LineProblemKind kind = LineProblemKind::shortLine;
    std::uint64_t line = 0;  // from 1; 0 for fewerLines
    std::uint64_t byte = 0;  // from 1 within the line, its line end included
    // shortLine: the bytes before the line end; loneLineFeed and
    // endOfFileByteLate: how many there are in the line; fewerLines: the lines.
    std::uint64_t count = 0;
    bool atEndOfFile = false;  // shortLine: the file ends the line, not a CR
    // shortLine: its CR (or the end of the file); loneLineFeed and
    // endOfFileByteLate: the first one in the line; fewerLines: the end of the file.
    Place place;
};

// Where a row's cells come from. In a well-formed file row r starts at byte 1
// of line r + 1 and takes 26 bytes of it.
struct RowOrigin {
    bool reached = false;  // false: the file ended before this row, every cell 0x1A
    std::uint64_t line = 0;
    std::uint64_t byte = 0;
    std::uint64_t offset = 0;          // of the row's first byte, from the start of the file
    std::uint8_t columnsFromFile = 0;  // the columns after these are past the end of the file
};

enum class LoadPhase : std::uint8_t { cells, skip, skipAfterCr, done };

struct LineScan {
    // What the scan found. Problems are in the order of the file; those past
    // the kept ones are only counted.
    std::array<LineProblem, KeptProblems> problems{};
    std::size_t problemCount = 0;
    std::size_t problemsNotKept = 0;
    // Problems in the first 26 lines, the ones that make a file not well formed.
    std::size_t problemsInFirstLines = 0;
    std::array<RowOrigin, vigenere::LetterCount> rows{};
    std::uint64_t linesEnded = 0;

    // Where the load is.
    LoadPhase phase = LoadPhase::cells;
    std::uint8_t row = 0;
    std::uint8_t column = 0;

    // Where the lines are.
    std::uint64_t offset = 0;  // of the byte being scanned
    std::uint64_t line = 1;
    std::uint64_t bytesInLine = 0;  // before the line end
    bool afterCr = false;           // the line has ended; an LF now still belongs to its end
    bool lineTouched = false;       // the load read a byte of the current line
    LineProblem firstLoneLineFeed;
    LineProblem firstLateEndOfFileByte;
};

void scanByte(LineScan& scan, std::uint8_t byte);

// At the end of the file.
void endScan(LineScan& scan);

// False once every line that matters has been seen: the first 26 and every
// line the load reaches.
bool scanNeedsMore(const LineScan& scan);

// Each of the first 26 lines has at least 26 bytes before its line end, no
// lone LF and no 0x1A after its 26th byte. Only meaningful after endScan or
// once scanNeedsMore is false.
bool isWellFormed(const LineScan& scan);

}  // namespace vtabla
