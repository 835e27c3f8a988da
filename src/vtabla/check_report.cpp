#include "vtabla/check.hpp"
#include "vtabla/tables.hpp"

namespace vtabla {

namespace {

using vigenere::LetterCount;
using vigenere::SubstitutionTable;

// The layout: each problem of the lines as FILE:LINE:BYTE with the row and
// column it affects, then the rows that do not come from their own line.
void putPastEnd(Writer& out, const Place& place) {
    if (place.landing != Landing::pastEnd) {
        return;
    }
    put(out, "; from ");
    putCell(out, place.row, place.column);
    put(out, " on, every cell is past the end of the file and holds 0x1A");
}

void putShortLine(Writer& out, const LineProblem& problem) {
    put(out, "only ");
    putCount(out, problem.count, "byte", "bytes");
    put(out, problem.atEndOfFile ? " before the end of the file" : " before the line end");
    // Only the first 26 lines need a length; a later one is told for where
    // its bytes end up, after a short line above moved the rows into it.
    if (problem.line <= NeededLines) {
        put(out, ", 26 needed");
    }
    const Place& place = problem.place;
    switch (place.landing) {
        case Landing::cell:
            put(out, "; its CR fills ");
            putCell(out, place.row, place.column);
            if (place.column + 1 < LetterCount) {
                put(out, ", and row ");
                putLetter(out, place.row);
                put(out, " goes on with the bytes after it");
            } else {
                put(out, ", and all up to the next line end is skipped");
            }
            break;
        case Landing::skipped:
            put(out, "; its line end lies in what is skipped after row ");
            putLetter(out, place.row);
            break;
        case Landing::notRead:
            put(out, "; the load ends before it");
            break;
        case Landing::pastEnd:
            putPastEnd(out, place);
            break;
        case Landing::none:
            break;
    }
}

void putLoneLineFeed(Writer& out, const LineProblem& problem) {
    put(out,
        "an LF without a CR before it does not end a line (a line ends with CR LF or a CR alone)");
    if (problem.count > 1) {
        put(out, "; ");
        putNumber(out, problem.count);
        put(out, " such LFs in this line");
    }
    const Place& place = problem.place;
    switch (place.landing) {
        case Landing::cell:
            put(out, "; it fills ");
            putCell(out, place.row, place.column);
            break;
        case Landing::skipped:
            put(out, "; it lies in what is skipped after row ");
            putLetter(out, place.row);
            put(out, ", and so does everything up to the next CR");
            break;
        case Landing::notRead:
            put(out, "; the load ends before it");
            break;
        case Landing::pastEnd:
        case Landing::none:
            break;
    }
}

void putLateEndOfFileByte(Writer& out, const LineProblem& problem) {
    put(out, "a 0x1A after the 26th byte of the line stops the skip to the line end");
    if (problem.count > 1) {
        put(out, "; ");
        putNumber(out, problem.count);
        put(out, " of them in this line");
    }
    const Place& place = problem.place;
    if (place.landing == Landing::cell) {
        put(out, "; it fills ");
        putCell(out, place.row, place.column);
        if (place.column == 0) {
            put(out, ", and the rest of line ");
            putNumber(out, problem.line);
            put(out, " follows it in row ");
            putLetter(out, place.row);
        }
    } else if (place.landing == Landing::notRead) {
        put(out, "; the load ends before it");
    }
}

void putProblem(Writer& out, std::string_view fileName, const LineProblem& problem) {
    putName(out, fileName);
    put(out, ":");
    if (problem.kind != LineProblemKind::fewerLines) {
        putNumber(out, problem.line);
        put(out, ":");
        putNumber(out, problem.byte);
        put(out, ":");
    }
    put(out, " ");
    switch (problem.kind) {
        case LineProblemKind::shortLine:
            putShortLine(out, problem);
            break;
        case LineProblemKind::loneLineFeed:
            putLoneLineFeed(out, problem);
            break;
        case LineProblemKind::endOfFileByteLate:
            putLateEndOfFileByte(out, problem);
            break;
        case LineProblemKind::fewerLines:
            if (problem.count == 0) {
                put(out, "no line at all, 26 needed");
            } else {
                put(out, "only ");
                putCount(out, problem.count, "line", "lines");
                put(out, ", 26 needed");
            }
            putPastEnd(out, problem.place);
            break;
    }
    put(out, "\n");
}

// Row r is meant to be the first 26 bytes of line r + 1.
std::int64_t lineShift(const RowOrigin& origin, int row) {
    return static_cast<std::int64_t>(origin.line) - (row + 1);
}

bool startsALineAway(const RowOrigin& origin, int row) {
    return origin.reached && origin.byte == 1 && lineShift(origin, row) != 0;
}

// Rows shifted by the same number of lines, and rows past the end, are told
// as one range each.
void putRowOrigins(Writer& out, std::string_view fileName, const LayoutScan& scan) {
    int row = 0;
    while (row < LetterCount) {
        const RowOrigin& origin = scan.rows[static_cast<std::size_t>(row)];
        int last = row;
        if (!origin.reached) {
            while (last + 1 < LetterCount &&
                   !scan.rows[static_cast<std::size_t>(last + 1)].reached) {
                ++last;
            }
            putName(out, fileName);
            put(out, ": ");
            putLetterRun(out, "row", "rows", row, last);
            put(out, row == last ? " lies" : " lie");
            put(out, " past the end of the file: every cell holds 0x1A\n");
            row = last + 1;
            continue;
        }
        if (startsALineAway(origin, row)) {
            std::int64_t shift = lineShift(origin, row);
            while (last + 1 < LetterCount) {
                const RowOrigin& next = scan.rows[static_cast<std::size_t>(last + 1)];
                if (!startsALineAway(next, last + 1) || lineShift(next, last + 1) != shift) {
                    break;
                }
                ++last;
            }
            putName(out, fileName);
            put(out, ": ");
            putLetterRun(out, "row", "rows", row, last);
            put(out, row == last ? " comes from line " : " come from lines ");
            putNumberRun(out, origin.line, scan.rows[static_cast<std::size_t>(last)].line);
            put(out, ", ");
            std::uint64_t distance = static_cast<std::uint64_t>(shift < 0 ? -shift : shift);
            if (distance == 1) {
                put(out, "one line");
            } else {
                putCount(out, distance, "line", "lines");
            }
            put(out, shift < 0 ? " above " : " below ");
            put(out, row == last ? "its own\n" : "their own\n");
        } else if (origin.byte != 1) {
            putName(out, fileName);
            put(out, ": row ");
            putLetter(out, row);
            put(out, " starts at line ");
            putNumber(out, origin.line);
            put(out, ", byte ");
            putNumber(out, origin.byte);
            put(out, ", not at the start of line ");
            putNumber(out, static_cast<std::uint64_t>(row + 1));
            put(out, "\n");
        }
        for (int each = row; each <= last; ++each) {
            const RowOrigin& partial = scan.rows[static_cast<std::size_t>(each)];
            if (partial.columnsFromFile < LetterCount) {
                putName(out, fileName);
                put(out, ": row ");
                putLetter(out, each);
                put(out, ": the file ends after column ");
                putLetter(out, partial.columnsFromFile - 1);
                put(out, "; the columns after it hold 0x1A\n");
            }
        }
        row = last + 1;
    }
}

void putLayoutProblems(Writer& out, std::string_view fileName, const LayoutScan& scan) {
    for (std::size_t i = 0; i < scan.problemCount; ++i) {
        putProblem(out, fileName, scan.problems[i]);
    }
    if (scan.problemsNotKept > 0) {
        putName(out, fileName);
        put(out, ": ");
        putCount(out, scan.problemsNotKept, "more problem", "more problems");
        put(out, " in later lines, not listed\n");
    }
}

// Runs of one and the same byte are told once: "columns B to D 0x20 ' '".
// Cells past the end of the file are counted but not listed: the rows they
// are in have been told already.
int putNonLetters(Writer& out, std::string_view fileName, const LayoutScan& scan,
                  const SubstitutionTable& table) {
    int total = 0;
    for (int row = 0; row < LetterCount; ++row) {
        bool first = true;
        int column = 0;
        int fromFile = scan.rows[static_cast<std::size_t>(row)].reached
                           ? scan.rows[static_cast<std::size_t>(row)].columnsFromFile
                           : 0;
        while (column < LetterCount) {
            std::uint8_t byte = vigenere::cellAtIndex(table, row, column);
            if (vigenere::isCapitalLetter(byte)) {
                ++column;
                continue;
            }
            if (column >= fromFile) {
                total += LetterCount - column;
                break;
            }
            int last = column;
            while (last + 1 < fromFile && vigenere::cellAtIndex(table, row, last + 1) == byte) {
                ++last;
            }
            if (first) {
                putName(out, fileName);
                put(out, ": row ");
                putLetter(out, row);
                put(out, ": not letters: ");
                first = false;
            } else {
                put(out, ", ");
            }
            putLetterRun(out, "column", "columns", column, last);
            put(out, " ");
            putHexByte(out, byte);
            put(out, " '");
            putGlyph(out, byte);
            put(out, "'");
            total += last - column + 1;
            column = last + 1;
        }
        if (!first) {
            put(out, "\n");
        }
    }
    return total;
}

// Only letters have a count here, so the same non-letter byte in several rows is no duplicate.
bool hasDuplicates(const ColumnCensus& census) {
    for (std::uint8_t count : census.letterCount) {
        if (count > 1) {
            return true;
        }
    }
    return false;
}

// A column whose letters are all different fails only for its cells that are
// not letters, which have been listed by row; neighbouring columns of that
// kind with as many such cells share one line.
int putColumns(Writer& out, std::string_view fileName, const SubstitutionTable& table) {
    int failing = 0;
    int column = 0;
    while (column < LetterCount) {
        ColumnCensus census = censusOf(table, column);
        if (isPermutation(census)) {
            ++column;
            continue;
        }
        int last = column;
        if (!hasDuplicates(census)) {
            while (last + 1 < LetterCount) {
                ColumnCensus next = censusOf(table, last + 1);
                if (hasDuplicates(next) || next.nonLetters != census.nonLetters) {
                    break;
                }
                ++last;
            }
        }
        failing += last - column + 1;
        putName(out, fileName);
        put(out, ": ");
        putLetterRun(out, "column", "columns", column, last);
        if (column == last) {
            put(out, ": not a permutation of A to Z: ");
            putColumnDefects(out, table, column);
        } else {
            put(out, ": not permutations of A to Z: ");
            if (census.nonLetters == LetterCount) {
                put(out, "no letter at all");
            } else {
                putCount(out, static_cast<std::uint64_t>(census.nonLetters), "cell not a letter",
                         "cells not letters");
                put(out, " in each, and no letter twice");
            }
        }
        put(out, "\n");
        column = last + 1;
    }
    return failing;
}

// A table written in small letters fails on every cell of it; the one thing
// worth saying then is why.
void putSmallLettersHint(Writer& out, std::string_view fileName, const SubstitutionTable& table,
                         int nonLetters) {
    int small = 0;
    for (std::uint8_t cell : table.cells) {
        small += cell >= 'a' && cell <= 'z' ? 1 : 0;
    }
    if (nonLetters > 0 && small == nonLetters) {
        putName(out, fileName);
        put(out,
            ": the cells that are not letters are all small letters; the program takes "
            "the cells as they stand, so write them as capitals\n");
    }
}

}  // namespace

bool putCheckReport(Writer& out, std::string_view fileName, const LayoutScan& scan,
                    const SubstitutionTable& table) {
    putLayoutProblems(out, fileName, scan);
    putRowOrigins(out, fileName, scan);
    int nonLetters = putNonLetters(out, fileName, scan, table);
    int failingColumns = putColumns(out, fileName, table);
    putSmallLettersHint(out, fileName, table, nonLetters);

    bool wellFormed = isWellFormed(scan);
    putName(out, fileName);
    put(out, wellFormed ? ": well-formed" : ": not well-formed");
    if (nonLetters == 0) {
        put(out, "; every cell a letter");
    } else {
        put(out, "; ");
        putCount(out, static_cast<std::uint64_t>(nonLetters), "cell not a letter",
                 "cells not letters");
    }
    if (failingColumns == 0) {
        put(out, "; every column a permutation of A to Z: decodable\n");
    } else {
        put(out, "; ");
        putCount(out, static_cast<std::uint64_t>(failingColumns), "column not a permutation",
                 "columns not permutations");
        put(out, " of A to Z: not decodable\n");
    }
    return wellFormed && failingColumns == 0;
}

}  // namespace vtabla
