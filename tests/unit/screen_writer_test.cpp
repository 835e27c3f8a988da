#include "app/screen_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vigenere {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Written {
    std::string output;
    int column;
};

Written write(std::string_view bytes, int width, int startColumn = 0) {
    OutputBuffer out;
    ScreenCursor cursor{startColumn};
    appendText(out, cursor, width, bytesOf(bytes));
    return {std::string(out.view()), cursor.column};
}

struct WriteCase {
    const char* name;
    std::string bytes;
    int startColumn;
    std::string output;  // what the terminal receives, glyphs in UTF-8
    int column;          // where the cursor is afterwards
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// All at width 5.
const WriteCase WriteCases[] = {
    {"shortText", "abcd", 0, "abcd", 4},
    {"wrapsRightAfterTheLastColumn", "abcde", 0, "abcde\r\n", 0},
    {"goesOnOnTheNextRow", "abcdefg", 0, "abcde\r\nfg", 2},
    {"twoFullRows", "abcdefghij", 0, "abcde\r\nfghij\r\n", 0},
    {"wrapsFromAStartMidRow", "xyz", 3, "xy\r\nz", 1},
    {"backspaceMovesLeftAndErasesNothing", "ab\x08", 0, "ab\b", 1},
    {"backspaceStopsAtTheFirstColumn", "a\x08\x08\x08", 0, "a\b", 0},
    {"backspaceAfterAWrapDoesNotCrossTheRow", "abcde\x08", 0, "abcde\r\n", 0},
    {"carriageReturn", "abc\rd", 0, "abc\rd", 1},
    {"lineFeedKeepsTheColumn", "ab\ncd", 0, "ab\ncd", 4},
    {"lineFeedThenWrap", "abc\nde", 0, "abc\nde\r\n", 0},
    {"bellMovesNothing", "ab\a", 0, "ab\a", 2},
    {"lineEnd", "ab\r\n", 0, "ab\r\n", 0},
    {"smiley", "\x01", 0, "☺", 1},
    {"ctrlZ", "\x1A", 0, "→", 1},
    {"escapeByte", "\x1B", 0, "←", 1},
    {"tabByte", "\x09", 0, "○", 1},
    {"nulIsABlank", std::string("\0", 1), 0, " ", 1},
    {"deleteIsTheHouse", "\x7F", 0, "⌂", 1},
    {"lastByteIsANoBreakSpace", "\xFF", 0, "\u00A0", 1},
    {"controlGlyphsWrapLikeAnyOther", std::string("\x01\x1A\x00\x7F\xFF", 5), 0, "☺→ ⌂\u00A0\r\n",
     0},
    {"accentedLetters", "\x82\x93\x96\xA0\xA2\x94", 0, "éôûáó\r\nö", 1},
    {"boxDrawing", "\xC9\xCD\xBB", 0, "╔═╗", 3},
};

class ScreenWriterTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ScreenWriterTable, ShowsTheBytesAtWidthFive) {
    Written written = write(GetParam().bytes, 5, GetParam().startColumn);
    EXPECT_EQ(written.output, GetParam().output);
    EXPECT_EQ(written.column, GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ScreenWriterTable, ::testing::ValuesIn(WriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ScreenWriter, WidthZeroCountsAsEighty) {
    EXPECT_EQ(effectiveWidth(0), 80);
    EXPECT_EQ(effectiveWidth(40), 40);
    EXPECT_EQ(effectiveWidth(1), 1);

    Written written = write(std::string(81, 'x'), effectiveWidth(0));
    EXPECT_EQ(written.output, std::string(80, 'x') + "\r\n" + "x");
    EXPECT_EQ(written.column, 1);
}

TEST(ScreenWriter, TheCursorIsKeptAcrossWrites) {
    OutputBuffer out;
    ScreenCursor cursor;
    appendText(out, cursor, 5, bytesOf("abc"));
    appendText(out, cursor, 5, bytesOf("de"));
    EXPECT_EQ(std::string(out.view()), "abcde\r\n");
    EXPECT_EQ(cursor.column, 0);
}

// After the screen narrows, the column the cursor was left in lies past the
// new last column; the next glyph lands in the last column and wraps.
TEST(ScreenWriter, ColumnIsClampedAfterTheWidthShrinks) {
    Written written = write("a", 5, 7);
    EXPECT_EQ(written.output, "a\r\n");
    EXPECT_EQ(written.column, 0);
}

struct EraseCase {
    const char* name;
    ScreenCursor cursor;
    int width;
    int topRow;  // the row the line began on
    std::string output;
    ScreenCursor after;
};

void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

const EraseCase EraseCases[] = {
    {"withinTheRowIsBackspaceBlankBackspace", {2, 0}, 5, 0, "\b \b", {1, 0}},
    // After the screen narrows, the erase starts from the last column.
    {"aColumnPastTheNarrowedScreenIsClamped", {7, 0}, 5, 0, "\b \b", {3, 0}},
    // BS cannot reach the row above: cursor up, the last column, a blank, and
    // the cursor back on that cell.
    {"atTheFirstColumnReachesTheRowAbove", {0, 1}, 5, 0, "\x1b[A\x1b[5G \x1b[5G", {4, 0}},
    {"theColumnMoveCountsFromOne", {0, 1}, 12, 0, "\x1b[A\x1b[12G \x1b[12G", {11, 0}},
    // Only a resize can leave the cursor at the first column of the line's own
    // first row with characters still to remove: the row above is the prompt's.
    {"neverLeavesTheLinesFirstRow", {0, 4}, 5, 4, "", {0, 4}},
};

class ScreenWriterErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(ScreenWriterErase, BlanksTheCellBeforeTheCursor) {
    const EraseCase& c = GetParam();
    OutputBuffer out;
    ScreenCursor cursor = c.cursor;
    appendErase(out, cursor, c.width, c.topRow);
    EXPECT_EQ(std::string(out.view()), c.output);
    EXPECT_EQ(cursor.column, c.after.column);
    EXPECT_EQ(cursor.row, c.after.row);
}

INSTANTIATE_TEST_SUITE_P(Erase, ScreenWriterErase, ::testing::ValuesIn(EraseCases),
                         [](const ::testing::TestParamInfo<EraseCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ScreenWriter, WrapsAndLineFeedsCountRowsDown) {
    OutputBuffer out;
    ScreenCursor cursor{};
    const std::uint8_t text[] = {'a', 'b', 'c', 'd', 'e', 'f', 0x0D, 0x0A, 'g'};
    appendText(out, cursor, 5, text);
    EXPECT_EQ(cursor.row, 2);
    EXPECT_EQ(cursor.column, 1);
}

TEST(ScreenWriter, ClearScreenErasesAndHomes) {
    OutputBuffer out;
    ScreenCursor cursor{3};
    appendClearScreen(out, cursor);
    EXPECT_EQ(std::string(out.view()), "\x1b[H\x1b[2J");
    EXPECT_EQ(cursor.column, 0);
}

// The largest piece the console writes at once: a full text at width 1, each
// glyph followed by its row end. None of it may be cut.
TEST(ScreenWriter, AFullTextAtWidthOneFitsInOnePiece) {
    std::string text(255, '\xDB');
    std::string expected;
    for (int i = 0; i < 255; ++i) {
        expected += "█\r\n";
    }
    EXPECT_EQ(write(text, 1).output, expected);
}

}  // namespace
}  // namespace vigenere
