/*
 * Writes the findings about one table file and decides whether it passes. putCheckReport has the
 * layout told first, then the cells that are not letters row by row, then the failing columns, and
 * ends with a summary made from the counts that the two table passes return. The line scan tells
 * how much of each row came from the file, while the table supplies the bytes. The column pass may
 * be brief about cells that are not letters because the row pass comes before it.
 */
#include "vtabla/check_report.hpp"

#include "vtabla/column_census.hpp"
#include "vtabla/layout_report.hpp"
#include "vtabla/report_phrases.hpp"

namespace vtabla {

namespace {

using vigenere::LetterCount;
using vigenere::SubstitutionTable;

// Runs of one and the same byte are told once: "columns B to D 0x20 ' '".
// Cells past the end of the file are counted but not listed: the rows they
// are in have been told already.
int putNonLetters(Writer& out, std::string_view fileName, const LineScan& scan,
                  const SubstitutionTable& table) {
    int total = 0;
    for (int row = 0; row < LetterCount; ++row) {
        bool first = true;
        int column = 0;
        // The number of leading columns that the file supplied; a row the scan did not reach has
        // none.
        int fromFile = scan.rows[static_cast<std::size_t>(row)].reached
                           ? scan.rows[static_cast<std::size_t>(row)].columnsFromFile
                           : 0;
        while (column < LetterCount) {
            std::uint8_t byte = vigenere::cellAtIndex(table, row, column);
            if (vigenere::isLetter(byte)) {
                ++column;
                continue;
            }
            // The rest of the row is added in one go, without a look at each cell: stopping at
            // column 20 adds 6.
            if (column >= fromFile) {
                total += LetterCount - column;
                break;
            }
            // The run ends before fromFile, so it takes in only cells that the file supplied. With
            // 0x20 in columns 1 to 3, last stops at 3, the text names B to D, and 3 is added to
            // the total.
            int last = column;
            while (last + 1 < fromFile && vigenere::cellAtIndex(table, row, last + 1) == byte) {
                ++last;
            }
            // The heading waits for the first run to be listed, so a row with nothing to list
            // writes no line; the newline after the loop depends on the same flag.
            if (first) {
                put(out, fileName);
                put(out, ": row ");
                putLetter(out, row);
                put(out, ": not letters: ");
                first = false;
            } else {
                put(out, ", ");
            }
            put(out, column == last ? "column " : "columns ");
            putLetter(out, column);
            if (column != last) {
                putRangeJoin(out, column, last);
                putLetter(out, last);
            }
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
        // A column with a repeated letter is told alone, since its defects name particular rows.
        if (!hasDuplicates(census)) {
            while (last + 1 < LetterCount) {
                ColumnCensus next = censusOf(table, last + 1);
                // A failing column without duplicates has at least one cell that is not a letter,
                // because 26 different letters would be a permutation. Comparing the counts
                // therefore also keeps a good column, with its count of 0, out of the group.
                if (hasDuplicates(next) || next.nonLetters != census.nonLetters) {
                    break;
                }
                ++last;
            }
        }
        // Each column of a group counts, though they share a line: C to F adds 4.
        failing += last - column + 1;
        put(out, fileName);
        if (column == last) {
            put(out, ": column ");
            putLetter(out, column);
            put(out, ": not a permutation of A to Z: ");
            putColumnDefects(out, table, column);
        } else {
            put(out, ": columns ");
            putLetter(out, column);
            putRangeJoin(out, column, last);
            putLetter(out, last);
            put(out, ": not permutations of A to Z: ");
            if (census.nonLetters == LetterCount) {
                put(out, "no letter at all");
            } else {
                putCount(out, static_cast<std::uint64_t>(census.nonLetters), "cell", "cells");
                put(out, census.nonLetters == 1 ? " not a letter" : " not letters");
                put(out, " in each, and no letter twice");
            }
        }
        put(out, "\n");
        column = last + 1;
    }
    return failing;
}

}  // namespace

// A table written in small letters fails on every cell of it; the one thing
// worth saying then is why.
void putSmallLettersHint(Writer& out, std::string_view fileName, const SubstitutionTable& table,
                         int nonLetters) {
    int small = 0;
    for (std::uint8_t cell : table.cells) {
        small += cell >= 'a' && cell <= 'z' ? 1 : 0;
    }
    // The two counts have to agree: 676 small letters against 676 non-letters gives the hint, but
    // one space among them makes it 675 against 676 and gives none. The first test keeps 0 against
    // 0 from giving the hint for a table of capitals.
    if (nonLetters > 0 && small == nonLetters) {
        put(out, fileName);
        put(out,
            ": the cells that are not letters are all small letters; the program takes "
            "the cells as they stand, so write them as capitals\n");
    }
}

bool putCheckReport(Writer& out, std::string_view fileName, const LineScan& scan,
                    const SubstitutionTable& table) {
    putLayoutReport(out, fileName, scan);
    int nonLetters = putNonLetters(out, fileName, scan, table);
    int failingColumns = putColumns(out, fileName, table);
    putSmallLettersHint(out, fileName, table, nonLetters);

    bool wellFormed = isWellFormed(scan);
    put(out, fileName);
    put(out, wellFormed ? ": well-formed" : ": not well-formed");
    if (nonLetters == 0) {
        put(out, "; every cell a letter");
    } else {
        put(out, "; ");
        putCount(out, static_cast<std::uint64_t>(nonLetters), "cell", "cells");
        put(out, nonLetters == 1 ? " not a letter" : " not letters");
    }
    if (failingColumns == 0) {
        put(out, "; every column a permutation of A to Z: decodable\n");
    } else {
        put(out, "; ");
        putCount(out, static_cast<std::uint64_t>(failingColumns), "column", "columns");
        put(out, failingColumns == 1 ? " not a permutation" : " not permutations");
        put(out, " of A to Z: not decodable\n");
    }
    // nonLetters needs no test here: a cell that is not a letter leaves at most 25 letters in its
    // column, so that column is already among the failing ones.
    return wellFormed && failingColumns == 0;
}

}  // namespace vtabla
