#include "app/line_editor.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fake_terminal.hpp"

namespace vigenere {
namespace {

using Writes = std::vector<std::string>;

// Literal bytes, NUL included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

const std::string Up5 =
    "\x1b[A\x1b[5G \x1b[5G";  // erase of the last cell of the row above, width 5

struct Edited {
    EditedLine::End end;
    std::string line;  // code page 437 bytes
    Writes writes;     // the writes of this line only
};

// One terminal, key reader, cursor and line buffer for a whole dialogue, as
// the console keeps them from line to line.
class LineEditor : public ::testing::Test {
protected:
    Edited edit() {
        std::size_t before = terminal.writes.size();
        EditedLine result = editLine(terminal, keys, cursor, buffer);
        std::string_view line(reinterpret_cast<const char*>(result.line.bytes.data()),
                              result.line.length);
        return {result.end, std::string(line),
                Writes(terminal.writes.begin() + static_cast<std::ptrdiff_t>(before),
                       terminal.writes.end())};
    }

    Edited type(std::string_view bytes) {
        terminal.type(bytes);
        return edit();
    }

    // Scripts the pieces with a time-out between each two, so that an Esc at
    // the end of a piece is a lone Esc.
    void typePieces(const std::vector<std::string>& pieces) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                terminal.pause();
            }
            terminal.type(pieces[i]);
        }
    }

    testing::FakeTerminal terminal;
    KeyReader keys;
    ScreenCursor cursor;
    LineBuffer buffer;
};

// One line on a fresh console, typed in pieces.
struct EditCase {
    const char* name;
    std::vector<std::string> pieces;
    std::string line;
    Writes writes;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

const EditCase EditCases[] = {
    {"typing", {"abc\r"}, "abc", {"a", "b", "c", "\r\n"}},
    {"emptyLine", {"\r"}, "", {"\r\n"}},
    {"lineFeedIsEnter", {"ab\n"}, "ab", {"a", "b", "\r\n"}},
    {"accentedLettersShowTheirGlyphs",
     {"t\xC3\xBCk\xC3\xB6r \xC3\xA9\xC3\x89\r"},
     "t\x81k\x94r \x82\x90",
     {"t", "ü", "k", "ö", "r", " ", "é", "É", "\r\n"}},
    {"hungarianLettersShowTheNearestGlyph",
     {"\xC5\x91\xC5\x90\xC5\xB1\xC5\xB0\xC3\x81\xC3\x8D\xC3\x93\xC3\x9A\r"},
     "\x93\x93\x96\x96\xA0\xA1\xA2\xA3",
     {"ô", "ô", "û", "û", "á", "í", "ó", "ú", "\r\n"}},
    {"houseIsTyped", {"\xE2\x8C\x82\r"}, "\x7F", {"⌂", "\r\n"}},
    {"noBreakSpaceIsTyped", {"\xC2\xA0\r"}, "\xFF", {"\u00A0", "\r\n"}},
    {"deleteRemovesTheLastCharacter", {"abc\x7F\r"}, "ab", {"a", "b", "c", "\b \b", "\r\n"}},
    {"backspaceRemovesTheLastCharacter", {"abc\x08\r"}, "ab", {"a", "b", "c", "\b \b", "\r\n"}},
    {"ctrlSRemovesTheLastCharacter", {"abc\x13\r"}, "ab", {"a", "b", "c", "\b \b", "\r\n"}},
    {"removalsThenTyping",
     {"ab\x7F\x7F\x7F"
      "cd\r"},
     "cd",
     {"a", "b", "\b \b", "\b \b", "c", "d", "\r\n"}},
    {"removalOnAnEmptyLineDoesNothing", {"\x7F\x08\x13x\r"}, "x", {"x", "\r\n"}},
    {"escRemovesEveryCharacter",
     {"abc\x1B", "d\r"},
     "d",
     {"a", "b", "c", "\b \b\b \b\b \b", "d", "\r\n"}},
    {"ctrlARemovesEveryCharacter",
     {"abc\x01"
      "d\r"},
     "d",
     {"a", "b", "c", "\b \b\b \b\b \b", "d", "\r\n"}},
    {"escAndCtrlAOnAnEmptyLineDoNothing", {"\x1B", "\x01\r"}, "", {"\r\n"}},
    {"recallOnTheFirstLineGivesNothing",
     {"\x04\x06"
      "ab\x06\r"},
     "ab",
     {"a", "b", "\r\n"}},
    {"ignoredControlKeysWriteNothing",
     {bytes("a\x1A\x09\x03\x00\x02\x05\x0B\x1C\x1F"
            "b\r")},
     "ab",
     {"a", "b", "\r\n"}},
    {"ignoredSequencesWriteNothing",
     {"a\x1B[A\x1B[1;5A\x1BOP\x1B[200~\x1B[15~\x1B[M !!\x1B]52;c;eA==\x07\x1BP$q\x1B\\"
      "b\r"},
     "ab",
     {"a", "b", "\r\n"}},
    {"escFollowedAtOnceByKeysRemovesTheLineThenTypesThem",
     {"ab\x1Bx\x1B\xC3\xA9"
      "b\r"},
     "\x82"
     "b",
     {"a", "b", "\b \b\b \bx", "\b \b", "\xC3\xA9", "b", "\r\n"}},
    {"charactersWithoutAKeyWriteNothing",
     {"a\xE2\x98\xBA\xE2\x86\x92\xE2\x82\xAC\x80\xFF\xED\xA0\x80"
      "b\r"},
     "ab",
     {"a", "b", "\r\n"}},
    {"cutCharacterThenLetter",
     {"a\xC3"
      "b\r"},
     "ab",
     {"a", "b", "\r\n"}},
    {"csiCutByEnterStillEnters", {"ab\x1B[\r"}, "ab", {"a", "b", "\r\n"}},
};

class LineEditorTable : public LineEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditorTable, GivesTheLineAndWritesItsEcho) {
    const EditCase& c = GetParam();
    typePieces(c.pieces);
    Edited edited = edit();
    EXPECT_EQ(edited.end, EditedLine::End::enter);
    EXPECT_EQ(edited.line, c.line);
    EXPECT_EQ(edited.writes, c.writes);
    EXPECT_EQ(cursor.column, 0);
    EXPECT_EQ(terminal.pendingReads(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditorTable, ::testing::ValuesIn(EditCases),
                         [](const ::testing::TestParamInfo<EditCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(LineEditor, The127thCharacterIsIgnoredWithNoEcho) {
    terminal.width = 200;
    Edited edited = type(std::string(126, 'a') + "b\r");
    EXPECT_EQ(edited.line, std::string(126, 'a'));
    ASSERT_EQ(edited.writes.size(), 127u);
    EXPECT_EQ(edited.writes[125], "a");
    EXPECT_EQ(edited.writes[126], "\r\n");
}

TEST_F(LineEditor, BackspaceAfterTheIgnoredKeyRemovesThe126th) {
    terminal.width = 200;
    Edited edited = type(std::string(126, 'a') + "bc\x7F" + "d\r");
    EXPECT_EQ(edited.line, std::string(125, 'a') + "d");
    ASSERT_EQ(edited.writes.size(), 129u);
    EXPECT_EQ(edited.writes[126], "\b \b");
    EXPECT_EQ(edited.writes[127], "d");
}

TEST_F(LineEditor, KeysTypedAheadServeTheNextLines) {
    terminal.type(
        "ab\r\x1B[A"
        "cd\r\xC3\xA9\r");
    EXPECT_EQ(edit().line, "ab");
    EXPECT_EQ(edit().line, "cd");
    EXPECT_EQ(edit().line, "\x82");
    EXPECT_FALSE(terminal.ranDry);
}

// The break and a lost terminal end the edit with the line typed so far; what
// follows on the screen is the console's business.
TEST_F(LineEditor, BreakEndsTheEditWithTheLineSoFar) {
    terminal.type("ab\x1B[1").pressBreak().type("cd\r");
    Edited edited = edit();
    EXPECT_EQ(edited.end, EditedLine::End::breakKey);
    EXPECT_EQ(edited.line, "ab");
    EXPECT_EQ(edited.writes, (Writes{"a", "b"}));
}

TEST_F(LineEditor, LostTerminalEndsTheEditWithTheLineSoFar) {
    terminal.type("ab").loseTerminal();
    Edited edited = edit();
    EXPECT_EQ(edited.end, EditedLine::End::lost);
    EXPECT_EQ(edited.line, "ab");
    EXPECT_FALSE(terminal.ranDry);
}

TEST_F(LineEditor, FailedWriteIsALostTerminal) {
    terminal.failWrites = true;
    terminal.type("a\r");
    Edited edited = edit();
    EXPECT_EQ(edited.end, EditedLine::End::lost);
    EXPECT_EQ(terminal.pendingReads(), 1u);  // the Enter was never read
}

// Recall after earlier lines (each typed and entered on the same console):
// what comes back from the line buffer, and its echo.
struct RecallCase {
    const char* name;
    std::vector<std::string> earlier;
    std::vector<std::string> pieces;  // the line under test; a time-out between pieces
    std::string line;
    Writes writes;
};

void PrintTo(const RecallCase& c, std::ostream* os) { *os << c.name; }

const RecallCase RecallCases[] = {
    {"ctrlFRecallsUpToTheCarriageReturn",
     {"hello\r"},
     {"\x06\x04\x06\r"},
     "hello",
     {"hello", "\r\n"}},
    {"aRecalledLineIsThePreviousLineOfTheNext",
     {"hello\r", "\x06\r"},
     {"\x06\r"},
     "hello",
     {"hello", "\r\n"}},
    {"ctrlDRecallsOneCharacter", {"hello\r"}, {"\x04\x04\r"}, "he", {"h", "e", "\r\n"}},
    {"recallTakesTheBufferAtThePositionOfTheNextCharacter",
     {"hello\r"},
     {"HE\x04"
      "L\x06\r"},
     "HElLo",
     {"H", "E", "l", "L", "o", "\r\n"}},
    {"recallStopsAtTheLineEndLeftInTheBuffer",
     {"abc\r"},
     {"abc\x06"
      "d\x06\r"},
     "abcd",
     {"a", "b", "c", "d", "\r\n"}},
    // The line grows past the old limit (the end of "ab" CR LF), which moves
    // the limit with it.
    {"removedCharactersComeBack",
     {"ab\r"},
     {"abxyz\x7F\x7F\x7F\x06\r"},
     "abxyz",
     {"a", "b", "x", "y", "z", "\b \b", "\b \b", "\b \b", "xyz", "\r\n"}},
    {"escThenCtrlFBringsTheWholeLineBack",
     {"first\r"},
     {"second\x1B", "\x06\r"},
     "second",
     {"s", "e", "c", "o", "n", "d", "\b \b\b \b\b \b\b \b\b \b\b \b", "second", "\r\n"}},
    {"ignoredKeysLeaveTheBufferAlone",
     {"abc\r"},
     {bytes("\x1A\x09\x00\x1B[A\xE2\x98\xBA\x06\r")},
     "abc",
     {"abc", "\r\n"}},
    // An older, longer line still has bytes in the buffer past the previous
    // line's end (x y CR LF e f g h CR LF, limit 4); the limit keeps them out.
    {"anOlderLongerLineIsNotRecalledPastTheLimit",
     {"abcdefgh\r", "xy\r"},
     {"\x06\r"},
     "xy",
     {"xy", "\r\n"}},
    // Typing over the CR LF without passing the limit: the recall stops at
    // the limit although 'e' follows.
    {"typingOverTheLineEndKeepsTheLimit",
     {"abcdefgh\r", "xy\r"},
     {"pqrs\x7F\x7F\x06\x04\r"},
     "pqrs",
     {"p", "q", "r", "s", "\b \b", "\b \b", "rs", "\r\n"}},
    // "pqrst" passes the limit; the limit follows the line, so the 'f' of the
    // older line right after it is not recalled.
    {"aLineGrownPastTheLimitRecallsNoOlderByte",
     {"abcdefgh\r", "xy\r"},
     {"pqrst\x04\x06\r"},
     "pqrst",
     {"p", "q", "r", "s", "t", "\r\n"}},
    // The whole recall is one echo, wrapped at the last column.
    {"aFullLineIsRecalledWholeAndNothingMoreFits",
     {std::string(126, 'x') + "\r"},
     {"\x06y\x04\r"},
     std::string(126, 'x'),
     {std::string(80, 'x') + "\r\n" + std::string(46, 'x'), "\r\n"}},
};

class LineEditorRecall : public LineEditor, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(LineEditorRecall, GivesTheLineAndWritesItsEcho) {
    const RecallCase& c = GetParam();
    for (const std::string& earlier : c.earlier) {
        ASSERT_EQ(type(earlier).end, EditedLine::End::enter) << earlier;
    }
    typePieces(c.pieces);
    Edited edited = edit();
    EXPECT_EQ(edited.end, EditedLine::End::enter);
    EXPECT_EQ(edited.line, c.line);
    EXPECT_EQ(edited.writes, c.writes);
    EXPECT_EQ(terminal.pendingReads(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Recall, LineEditorRecall, ::testing::ValuesIn(RecallCases),
                         [](const ::testing::TestParamInfo<RecallCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(LineEditor, WrapsRightAfterTheLastColumn) {
    terminal.width = 5;
    Edited edited = type("abcdef\r");
    EXPECT_EQ(edited.line, "abcdef");
    EXPECT_EQ(edited.writes, (Writes{"a", "b", "c", "d", "e\r\n", "f", "\r\n"}));
}

// Backspace at the first column climbs to the last cell of the row above
// with cursor up and an absolute column, and the next key lands on that cell.
TEST_F(LineEditor, BackspaceCrossesToTheRowAbove) {
    terminal.width = 5;
    Edited edited = type("abcde\x7Fx\r");
    EXPECT_EQ(edited.line, "abcdx");
    EXPECT_EQ(edited.writes, (Writes{"a", "b", "c", "d", "e\r\n", Up5, "x\r\n", "\r\n"}));
}

TEST_F(LineEditor, EscRemovesAcrossRowsInOneWrite) {
    terminal.width = 5;
    terminal.type("abcdefg\x1B").pause().type("z\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "z");
    EXPECT_EQ(edited.writes, (Writes{"a", "b", "c", "d", "e\r\n", "f", "g",
                                     "\b \b\b \b" + Up5 + "\b \b\b \b\b \b\b \b", "z", "\r\n"}));
}

TEST_F(LineEditor, StartsAtTheCursorAfterAPrompt) {
    terminal.width = 5;
    cursor.column = 3;
    Edited edited = type("pq\x7F\x7Fr\r");
    EXPECT_EQ(edited.line, "r");
    EXPECT_EQ(edited.writes, (Writes{"p", "q\r\n", Up5, "\b \b", "r", "\r\n"}));
}

TEST_F(LineEditor, WidthZeroWrapsAtEighty) {
    terminal.width = 0;
    Edited edited = type(std::string(81, 'x') + "\r");
    ASSERT_EQ(edited.writes.size(), 82u);
    EXPECT_EQ(edited.writes[78], "x");
    EXPECT_EQ(edited.writes[79], "x\r\n");
    EXPECT_EQ(edited.writes[80], "x");
}

// A resize shows from the next key on; the line stays exact while the cursor
// column is clamped to the narrower screen.
TEST_F(LineEditor, ANarrowerScreenClampsTheColumnAndKeepsTheLine) {
    terminal.width = 10;
    terminal.type("abcdefg").resize(5).type("h\x7F\x7F\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "abcdef");
    EXPECT_EQ(edited.writes,
              (Writes{"a", "b", "c", "d", "e", "f", "g", "h\r\n", Up5, "\b \b", "\r\n"}));
}

// Drawn at 10 columns, the line sits on one row; at 3 columns the removal of
// its characters must stop at that row's start instead of climbing into the
// prompt above it.
TEST_F(LineEditor, RemovalAfterANarrowingNeverBlanksAboveTheLine) {
    terminal.width = 10;
    terminal.type("abcdefg").resize(3).type("\x1B").pause().type("z\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "z");
    EXPECT_EQ(edited.writes,
              (Writes{"a", "b", "c", "d", "e", "f", "g", "\b \b\b \b", "z", "\r\n"}));
}

// A narrowing seen at a key that writes nothing still moves the cursor in,
// as the terminal does; widening again does not move it back out.
TEST_F(LineEditor, ANarrowingSeenAtAnIgnoredKeyStillClampsTheColumn) {
    terminal.width = 10;
    terminal.type("abcdefg").resize(3).type("\t").resize(10).type("hij");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "abcdefghij");
    // From column 2, not 7: the row has room for all three, no wrap after j.
    EXPECT_EQ(edited.writes, (Writes{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(cursor.column, 5);
}

// After a stop the shell's lines stand where the line was: the line is drawn
// again from the start of the cursor's row, wrapping as typed, and a removal
// then climbs no higher than that row, not into the shell's output.
TEST_F(LineEditor, AfterAStopTheLineIsDrawnAgainOnARowOfItsOwn) {
    terminal.width = 5;
    terminal.type("abcdefg").resume().type("\x1B").pause().type("z\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "z");
    EXPECT_EQ(edited.writes, (Writes{"a", "b", "c", "d", "e\r\n", "f", "g", "\rabcde\r\nfg",
                                     "\b \b\b \b" + Up5 + "\b \b\b \b\b \b\b \b", "z", "\r\n"}));
}

// Told of a resize, the editor draws the line anew from a fresh row, at the
// new width, and the keys after it work on that drawing.
TEST_F(LineEditor, AfterAResizeTheLineIsDrawnAgainOnAFreshRow) {
    terminal.width = 10;
    terminal.type("abcdefg").resizeWindow(5).type("h\x7F\x7F\x1B").pause().type("z\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "z");
    EXPECT_EQ(edited.writes,
              (Writes{"a", "b", "c", "d", "e", "f", "g", "\r\n\rabcde\r\nfg", "h", "\b \b", "\b \b",
                      "\b \b" + Up5 + "\b \b\b \b\b \b\b \b", "z", "\r\n"}));
}

// Two resizes before the next key: each draws the line at its width, and the
// key lands after the last drawing. An empty line is not drawn at all.
TEST_F(LineEditor, EveryResizeDrawsTheLineAndAnEmptyLineNotAtAll) {
    terminal.width = 10;
    terminal.resizeWindow(4).type("abcde").resizeWindow(3).resizeWindow(6).type("f\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "abcdef");
    EXPECT_EQ(edited.writes, (Writes{"a", "b", "c", "d\r\n", "e", "\r\n\rabc\r\nde", "\r\n\rabcde",
                                     "f\r\n", "\r\n"}));
}

// A line taller than the window: the rows above the window are gone. A
// removal that would have to climb into them draws the rest of the line on
// the cursor's row, which is blank by then; Esc simply starts afresh there.
TEST_F(LineEditor, RemovalNeverClimbsIntoRowsThatScrolledAway) {
    terminal.width = 4;
    terminal.rows = 3;
    // Rows abcd efgh ijkl mn: the window shows the last three.
    terminal.type("abcdefghijklmn" + std::string(10, '\x7F'));
    Edited partly = type("\x7F\r");
    EXPECT_EQ(partly.line, "abc");
    EXPECT_EQ(partly.writes.end()[-2], "\rabc");

    terminal.type("abcdefghijklmn\x1B").pause();
    Edited cleared = type("z\r");
    EXPECT_EQ(cleared.line, "z");
    const std::string& esc = cleared.writes.end()[-3];
    std::size_t ups = 0;
    for (std::size_t at = esc.find("\x1B[A"); at != std::string::npos;
         at = esc.find("\x1B[A", at + 1)) {
        ++ups;
    }
    EXPECT_EQ(ups, 2u);  // to the rows of ijkl and efgh, not above the window
    EXPECT_EQ(cleared.writes.end()[-2], "z");
}

// Keys received together are echoed in one write once none is waiting, the
// line's end included; a break or a resize ends the batch with what it drew.
TEST_F(LineEditor, KeysReceivedTogetherAreEchoedInOneWrite) {
    terminal.typedAhead = true;
    terminal.width = 5;
    Edited whole = type("abcdefg\x7F\x7F\x7Fh\r");
    EXPECT_EQ(whole.line, "abcdh");
    EXPECT_EQ(whole.writes, (Writes{"abcde\r\nfg\b \b\b \b" + Up5 + "h\r\n\r\n"}));

    terminal.type("xy").resizeWindow(3).type("z\r");
    Edited resized = edit();
    EXPECT_EQ(resized.writes, (Writes{"xy", "\r\n\rxy", "z\r\n\r\n"}));

    terminal.type("uv").pressBreak();
    Edited broken = edit();
    EXPECT_EQ(broken.end, EditedLine::End::breakKey);
    EXPECT_EQ(broken.writes, (Writes{"uv"}));
}

TEST_F(LineEditor, AStopBeforeAnyKeyWritesOnlyTheReturn) {
    terminal.resume().type("a\r");
    Edited edited = edit();
    EXPECT_EQ(edited.line, "a");
    EXPECT_EQ(edited.writes, (Writes{"\r", "a", "\r\n"}));
}

}  // namespace
}  // namespace vigenere
