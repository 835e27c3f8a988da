#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cipher/load_substitution_table.hpp"
#include "cipher/substitution_table.hpp"
#include "cipher/text_file_reader.hpp"
#include "vtabla/output.hpp"

namespace vtabla {

// check puts the file's lines beside the loader's own trace of where each byte
// went, so that a report can name the row and column a problem affects. The
// load rules live in the loader alone; here a line is only what an editor
// shows: it ends at a CR, or a CR and the LF right after it. Line and byte
// numbers count from 1, as editors and compilers count them; rows and columns
// count from 0 (A), as the table does.

inline constexpr std::uint64_t NeededLines = 26;
inline constexpr std::uint64_t NeededBytes = 26;
inline constexpr std::size_t KeptProblems = 64;

// The first byte of one kind in a line, and how many there are.
struct BytesOfAKind {
    std::uint64_t first = 0;  // from 1 within the line; 0: none
    std::uint64_t count = 0;
};

struct Line {
    std::uint64_t number = 1;
    std::uint64_t start = 0;   // the offset of its first byte in the file
    std::uint64_t length = 0;  // the bytes before its line end
    bool endedByFile = false;  // no CR: the file ends it
    BytesOfAKind loneLineFeeds;
    BytesOfAKind lateEndOfFileBytes;  // 0x1A after the 26th byte
};

struct LineSplitter {
    Line line;
    std::uint64_t offset = 0;  // of the next byte
    bool afterCr = false;      // an LF now still belongs to the line end before it
    bool lineOpen = false;     // the current line has begun
};

// Where one byte of the file ends up.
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
    std::uint64_t line = 0;  // 0 for fewerLines
    std::uint64_t byte = 0;  // within the line, its line end included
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
    std::uint64_t offset = 0;          // of the row's first byte
    std::uint8_t columnsFromFile = 0;  // the columns after these are past the end of the file
};

// The lines split while the load still goes on, which wait until its trace
// has passed their line ends. The load's reader asks for a block only once it
// has taken every byte of the one before, and its trace lags behind what it
// took only within a skip, which ends at the first CR: so no more lines wait
// than one block can end, and the one whose CR a skip took last.
inline constexpr std::size_t WaitingLines = vigenere::TextFileReader::BlockSize + 1;

struct WaitingLineQueue {
    std::array<Line, WaitingLines> lines{};
    std::size_t first = 0;
    std::size_t count = 0;
};

// What check found in the layout, built line by line beside the trace.
// Problems are in the order of the file; those past the kept ones are only
// counted.
struct LayoutScan {
    std::array<LineProblem, KeptProblems> problems{};
    std::size_t problemCount = 0;
    std::size_t problemsNotKept = 0;
    // Problems in the first 26 lines, the ones that make a file not well formed.
    std::size_t problemsInFirstLines = 0;
    std::array<RowOrigin, vigenere::LetterCount> rows{};
    std::uint64_t lines = 0;  // seen so far
    LineSplitter splitter;
    WaitingLineQueue waiting;
};

// The file is scanned in one pass with its load: each byte the load reads is
// scanned as it goes by, with the trace as far as the load has filled it, and
// after the load the rest of the file, as far as scanNeedsMore asks for it.

// A byte the load has just read, while the load goes on.
void scanByteOfLoad(LayoutScan& scan, const vigenere::LoadTrace& soFar, std::uint8_t byte);

// Once the load is done: its trace is whole, and no line waits any more.
void endLoad(LayoutScan& scan, const vigenere::LoadTrace& trace);

// A byte after those the load read.
void scanByte(LayoutScan& scan, const vigenere::LoadTrace& trace, std::uint8_t byte);

// At the end of the file.
void endScan(LayoutScan& scan, const vigenere::LoadTrace& trace);

// False once every line that matters has been seen: the first 26 and every
// line the load reached.
bool scanNeedsMore(const LayoutScan& scan, const vigenere::LoadTrace& trace);

// Each of the first 26 lines has at least 26 bytes before its line end, no
// 0x1A after its 26th byte, and there are 26 of them. Meaningful once
// scanNeedsMore is false.
bool isWellFormed(const LayoutScan& scan);

// What check found, one finding a line: the layout problems of the lines
// (as FILE:LINE:BYTE, the way compilers point into a file), the rows that
// do not come from their own line, the cells that are not letters and the
// columns that are not permutations, then a summary line. True when the file
// is well formed and every column is a permutation of A to Z.
bool putCheckReport(Writer& out, std::string_view fileName, const LayoutScan& scan,
                    const vigenere::SubstitutionTable& table);

}  // namespace vtabla
