/*
 * Puts a substitution table into words, into file form and onto the screen, reading cells through
 * cellAtIndex and writing through the Writer helpers. putColumnDefects takes the counts from
 * censusOf and goes back to the table only for the rows of a repeated letter. Nothing here flushes
 * or looks at write errors; that is left to the caller.
 */
#include "vtabla/tables.hpp"

namespace vtabla {

namespace {

using vigenere::cellAtIndex;
using vigenere::LetterCount;
using vigenere::SubstitutionTable;

// The letters present in the column (or those missing), as a list: "F",
// "A and Z", "B, C and F".
void putLetters(Writer& out, const ColumnCensus& census, bool present) {
    // The total is counted first because " and " belongs before the last letter, and the loop
    // below has to know which one that is. With three letters listed, the third is reached at
    // listed == 2 == total - 1.
    int total = 0;
    for (std::uint8_t count : census.letterCount) {
        total += (count != 0) == present ? 1 : 0;
    }
    int listed = 0;
    for (int letter = 0; letter < LetterCount; ++letter) {
        if ((census.letterCount[static_cast<std::size_t>(letter)] != 0) != present) {
            continue;
        }
        if (listed > 0) {
            put(out, listed == total - 1 ? " and " : ", ");
        }
        putLetter(out, letter);
        ++listed;
    }
}

// The caller's flag is shared by all the parts of one report, so whichever part comes first goes
// without "; ".
void putSeparator(Writer& out, bool& first) {
    if (!first) {
        put(out, "; ");
    }
    first = false;
}

// "rows C and X", "rows C, F and X"
void putRowsHolding(Writer& out, const SubstitutionTable& table, int column, std::uint8_t byte,
                    int count) {
    put(out, "rows ");
    int listed = 0;
    for (int row = 0; row < LetterCount; ++row) {
        if (cellAtIndex(table, row, column) != byte) {
            continue;
        }
        if (listed > 0) {
            // Relies on count being the number of rows that hold the byte; another number would
            // put " and " in the wrong place or nowhere.
            put(out, listed + 1 == count ? " and " : ", ");
        }
        putLetter(out, row);
        ++listed;
    }
}

}  // namespace

// Writes nothing for a column that holds each letter once.
void putColumnDefects(Writer& out, const SubstitutionTable& table, int column) {
    ColumnCensus census = censusOf(table, column);
    bool first = true;
    int missing = 0;
    for (std::uint8_t count : census.letterCount) {
        missing += count == 0 ? 1 : 0;
    }
    // Whichever list is shorter: "missing F and G" or "only A present".
    if (missing == LetterCount) {
        putSeparator(out, first);
        put(out, "no letter");
    } else if (missing > LetterCount / 2) {
        // With 14 letters missing, the 12 present are listed; at 13 the lists are equally long and
        // the missing ones are named.
        putSeparator(out, first);
        put(out, "only ");
        putLetters(out, census, true);
        put(out, " present");
    } else if (missing > 0) {
        putSeparator(out, first);
        put(out, "missing ");
        putLetters(out, census, false);
    }
    for (int letter = 0; letter < LetterCount; ++letter) {
        int count = census.letterCount[static_cast<std::size_t>(letter)];
        if (count > 1) {
            putSeparator(out, first);
            putLetter(out, letter);
            put(out, " in ");
            putRowsHolding(out, table, column, static_cast<std::uint8_t>('A' + letter), count);
        }
    }
    if (census.nonLetters > 0) {
        putSeparator(out, first);
        putCount(out, static_cast<std::uint64_t>(census.nonLetters), "cell not a letter",
                 "cells not letters");
    }
}

void putTableFile(Writer& out, const SubstitutionTable& table) {
    for (int row = 0; row < LetterCount; ++row) {
        for (int column = 0; column < LetterCount; ++column) {
            // The raw byte, not its glyph, so that control bytes are kept as cells.
            putByte(out, cellAtIndex(table, row, column));
        }
        put(out, "\r\n");
    }
}

void putGrid(Writer& out, std::string_view fileName, const SubstitutionTable& table) {
    putName(out, fileName);
    // The two spaces after the blank line stand over the row letter and the space behind it, so
    // the key letters line up with their columns.
    put(out, ": row = text letter, column = key letter\n\n  ");
    for (int column = 0; column < LetterCount; ++column) {
        put(out, " ");
        putLetter(out, column);
    }
    put(out, "\n");
    for (int row = 0; row < LetterCount; ++row) {
        putLetter(out, row);
        put(out, " ");
        for (int column = 0; column < LetterCount; ++column) {
            put(out, " ");
            putGlyph(out, cellAtIndex(table, row, column));
        }
        put(out, "\n");
    }
}

}  // namespace vtabla
