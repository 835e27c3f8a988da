/*
 * Checks the classic cipher tables, their inversion, the wording of column defects and the
 * buffered Writer that prints them. Most tests send output through a Writer into a temporary file
 * and compare the bytes read back, so table and Writer are tested together. Tables are addressed
 * by text row and key column throughout, and inversion works within each column, which must
 * therefore hold each letter exactly once.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "cipher/substitution_table.hpp"
#include "test_files.hpp"
#include "vtabla/output.hpp"
#include "vtabla/tables.hpp"

namespace vtabla {
namespace {

using vigenere::SubstitutionTable;

// Everything `write` puts through a Writer, as the file descriptor got it.
template <typename Write>
std::string written(Write write) {
    std::FILE* file = std::tmpfile();
    // The Writer goes straight to the descriptor, past the buffer of the FILE, which is used only
    // to read back.
    Writer out{fileno(file)};
    write(out);
    // Must come before the rewind: bytes still held by the Writer would be missing from the
    // result.
    EXPECT_TRUE(flush(out));
    std::rewind(file);
    std::string bytes;
    // An int keeps the byte 0xFF apart from EOF.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        bytes += static_cast<char>(c);
    }
    std::fclose(file);
    return bytes;
}

std::string tableFile(const SubstitutionTable& table) {
    return written([&](Writer& out) { putTableFile(out, table); });
}

std::string shippedTable() { return vigenere::testing::contentsOf(VTABLA_SHIPPED_TABLE); }

std::uint8_t cell(const SubstitutionTable& table, int row, int column) {
    return vigenere::cellAtIndex(table, row, column);
}

// Every column an independent shuffle of A to Z: a table with no structure
// but the one decoding needs.
SubstitutionTable randomPermutationTable(std::mt19937& random) {
    SubstitutionTable table;
    for (int column = 0; column < 26; ++column) {
        std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::shuffle(letters.begin(), letters.end(), random);
        for (int row = 0; row < 26; ++row) {
            // Cells lie row by row, so row 2 of column 3 is cell 55. Filling down a column from
            // one shuffled alphabet puts each letter in it once, which makes every cipher letter
            // decodable under that key.
            table.cells[static_cast<std::size_t>(row * 26 + column)] =
                static_cast<std::uint8_t>(letters[static_cast<std::size_t>(row)]);
        }
    }
    return table;
}

TEST(ClassicTables, RectaIsTheShippedFileByteForByte) {
    std::string shipped = shippedTable();
    // 26 lines of 26 letters with CR and LF make 26 * 28 = 728 bytes.
    ASSERT_EQ(shipped.size(), 728u);
    EXPECT_EQ(tableFile(rectaTable()), shipped);
}

TEST(ClassicTables, EachIsTwentySixLinesOfTwentySixCapitalsWithCrLf) {
    for (const SubstitutionTable& table : {rectaTable(), beaufortTable(), variantBeaufortTable()}) {
        std::string file = tableFile(table);
        ASSERT_EQ(file.size(), 26u * 28u);
        for (std::size_t line = 0; line < 26; ++line) {
            std::string text = file.substr(line * 28, 28);
            EXPECT_TRUE(std::all_of(text.begin(), text.begin() + 26,
                                    [](char c) { return c >= 'A' && c <= 'Z'; }));
            EXPECT_EQ(text.substr(26), "\r\n");
        }
    }
}

TEST(ClassicTables, OrientationIsTextRowAndKeyColumn) {
    // Text T (19) under key E (4): recta (19 + 4) = X, Beaufort
    // (4 - 19) mod 26 = L, variant (19 - 4) = P. Each of the last two is the
    // other's transpose, so only the orientation tells them apart.
    EXPECT_EQ(cell(rectaTable(), 'T' - 'A', 'E' - 'A'), 'X');
    EXPECT_EQ(cell(beaufortTable(), 'T' - 'A', 'E' - 'A'), 'L');
    EXPECT_EQ(cell(variantBeaufortTable(), 'T' - 'A', 'E' - 'A'), 'P');
}

TEST(ClassicTables, BeaufortIsItsOwnInverse) {
    // Beaufort takes the text from the key, and taking the result from the key gives the text
    // back: under E (4), T (19) becomes L (11), and 4 - 11 = -7 wraps to 19, T again.
    std::optional<SubstitutionTable> inverse = invertTable(beaufortTable());
    ASSERT_TRUE(inverse);
    EXPECT_EQ(*inverse, beaufortTable());
}

TEST(ClassicTables, VariantBeaufortInvertsTheRecta) {
    // The recta adds the key and the variant subtracts it: T under E gives X (23), and 23 - 4 = 19
    // is T. A refused inversion fails here too, since an empty optional equals no table.
    EXPECT_EQ(invertTable(rectaTable()), variantBeaufortTable());
    EXPECT_EQ(invertTable(variantBeaufortTable()), rectaTable());
}

TEST(InvertTable, DecodesWhatTheTableEncodes) {
    std::mt19937 random(6);
    for (int round = 0; round < 50; ++round) {
        SubstitutionTable table = randomPermutationTable(random);
        std::optional<SubstitutionTable> inverse = invertTable(table);
        ASSERT_TRUE(inverse);
        for (int text = 0; text < 26; ++text) {
            for (int key = 0; key < 26; ++key) {
                std::uint8_t cipher = cell(table, text, key);
                // The inverse takes the cipher letter as its row and keeps the key as its column.
                EXPECT_EQ(cell(*inverse, cipher - 'A', key), 'A' + text);
            }
        }
        // Inverting swaps row and letter within a column, so doing it twice must restore the
        // table.
        EXPECT_EQ(invertTable(*inverse), table);
    }
}

TEST(InvertTable, RefusesAColumnThatIsNoPermutation) {
    SubstitutionTable table = rectaTable();
    // Row C, column D held F; with A there, column D holds A twice and no F.
    table.cells[2 * 26 + 3] = 'A';
    // One bad column is enough to refuse the whole table.
    EXPECT_FALSE(invertTable(table));
    for (int column = 0; column < 26; ++column) {
        EXPECT_EQ(isPermutation(censusOf(table, column)), column != 3) << "column " << column;
    }
    // The other A stands in row X, where 23 + 3 = 26 wraps round to A.
    EXPECT_EQ(written([&](Writer& out) { putColumnDefects(out, table, 3); }),
              "missing F; A in rows C and X");
}

TEST(ColumnDefects, NamesWhatIsMissingTwiceOrNoLetter) {
    struct Case {
        const char* name;
        SubstitutionTable table;
        int column;
        std::string defects;
    };
    SubstitutionTable nonLetter = rectaTable();
    // Row A of column E held the E, so that letter goes missing and the byte put there counts as
    // no letter.
    nonLetter.cells[0 * 26 + 4] = 0x1A;
    SubstitutionTable thrice = rectaTable();
    // Column A of the recta holds each row's own letter. Overwriting rows A and B loses those two
    // letters and joins them to the Z already in row Z.
    thrice.cells[0 * 26 + 0] = 'Z';
    thrice.cells[1 * 26 + 0] = 'Z';
    SubstitutionTable onlyOne;
    onlyOne.cells.fill(0x1A);
    // With a single letter left, the report names it instead of listing the 25 missing ones.
    onlyOne.cells[0 * 26 + 1] = 'B';
    SubstitutionTable empty;
    empty.cells.fill(0x1A);
    Case cases[] = {
        {"non-letter", nonLetter, 4, "missing E; 1 cell not a letter"},
        {"thrice", thrice, 0, "missing A and B; Z in rows A, B and Z"},
        {"only one letter", onlyOne, 1, "only B present; 25 cells not letters"},
        {"no letter", empty, 1, "no letter; 26 cells not letters"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](Writer& out) { putColumnDefects(out, c.table, c.column); }),
                  c.defects)
            << c.name;
    }
}

// One phrase for every run of rows, columns and lines in the reports.
TEST(Phrases, RunsAreOneItemNeighboursOrARange) {
    struct Case {
        int first;
        int last;
        const char* letters;
        const char* numbers;
    };
    const Case cases[] = {
        {1, 1, "rows: row B", "line 2"},
        {1, 2, "rows: rows B and C", "lines 2 and 3"},
        {1, 3, "rows: rows B to D", "lines 2 to 4"},
        {0, 25, "rows: rows A to Z", "lines 1 to 26"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](Writer& out) {
                      put(out, "rows: ");
                      putLetterRun(out, "row", "rows", c.first, c.last);
                  }),
                  c.letters);
        // putLetterRun is handed both forms of its noun and picks one, but putNumberRun writes the
        // numbers alone, so the caller chooses the noun.
        EXPECT_EQ(written([&](Writer& out) {
                      put(out, c.first == c.last ? "line " : "lines ");
                      putNumberRun(out, static_cast<std::uint64_t>(c.first + 1),
                                   static_cast<std::uint64_t>(c.last + 1));
                  }),
                  c.numbers);
    }
}

TEST(Writer, SendsMoreThanItsBufferInPieces) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        // Rising numbers make a lost, repeated or swapped piece show up in the comparison. The
        // text comes to 13890 bytes, handed over in one call.
        text += std::to_string(i) + ",";
    }
    EXPECT_EQ(written([&](Writer& out) { put(out, text); }), text);
}

TEST(Writer, ShowsBytesAsTheirCodePage437Glyphs) {
    std::string shown = written([](Writer& out) {
        for (int byte : {0x00, 0x0D, 0x0A, 0x1A, 0x41, 0x7F, 0x94, 0xFF}) {
            putGlyph(out, static_cast<std::uint8_t>(byte));
        }
    });
    // Control bytes come out as visible signs, not as themselves, so a CR or LF cannot break the
    // line. 0x00 becomes a plain space and 0xFF a no-break space.
    EXPECT_EQ(shown, " \u266A\u25D9\u2192A\u2302\u00F6\u00A0");
}

TEST(Writer, ReportsAWriteThatFails) {
    // No open file has descriptor -1, so the system refuses the write, and the result of flush has
    // to tell it.
    Writer out{-1};
    put(out, "lost");
    EXPECT_FALSE(flush(out));
}

}  // namespace
}  // namespace vtabla
