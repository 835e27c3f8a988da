#include "app/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_reader.hpp"
#include "fake_terminal.hpp"

namespace vigenere {

void PrintTo(const Key& key, std::ostream* os) {
    if (key.kind == Key::Kind::noCharacter) {
        *os << "none";
        return;
    }
    *os << "0x" << std::hex << static_cast<unsigned>(key.byte);
}

}  // namespace vigenere

namespace vigenere {
namespace {

using Keys = std::vector<Key>;

constexpr Key k(std::uint8_t byte) { return Key::of(byte); }
constexpr Key None = Key::none();
constexpr Key Enter = Key::of(0x0D);
constexpr Key Backspace = Key::of(0x08);
constexpr Key Esc = Key::of(0x1B);

// Feeds the bytes one at a time as the key reader does: a byte the decoder did
// not consume is fed again, and the end of the input stands for the wait that
// runs out.
Keys decode(std::string_view bytes) {
    KeyDecoder decoder;
    Keys keys;
    int refusals = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        bool wasMidSequence = isMidSequence(decoder);
        DecodeStep step = feedKeyByte(decoder, static_cast<std::uint8_t>(bytes[i]));
        if (step.key) {
            keys.push_back(*step.key);
        }
        if (step.consumed) {
            refusals = 0;
            ++i;
            continue;
        }
        // A byte is handed back only by the sequence it ended: with a key and
        // with the decoder at rest, or holding the ESC it must follow, so
        // refeeding always makes progress.
        EXPECT_TRUE(wasMidSequence) << "byte " << i << " refused outside a sequence";
        EXPECT_TRUE(step.key.has_value()) << "byte " << i << " refused without a key";
        EXPECT_TRUE(!isMidSequence(decoder) || decoder.state == KeyDecoder::State::escape)
            << "byte " << i;
        if (++refusals > 2) {
            ADD_FAILURE() << "byte " << i << " refused three times";
            break;
        }
    }
    if (std::optional<Key> last = expireKeySequence(decoder)) {
        keys.push_back(*last);
    }
    EXPECT_FALSE(isMidSequence(decoder));
    return keys;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    Keys keys;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const DecodeCase DecodeCases[] = {
    // Plain ASCII arrives as itself, control bytes included.
    {"ascii", "aZ~ 0", {k('a'), k('Z'), k('~'), k(' '), k('0')}},
    {"controlBytes",
     "\x01\x04\x06\x13\x1A\x09\x03",
     {k(0x01), k(0x04), k(0x06), k(0x13), k(0x1A), k(0x09), k(0x03)}},
    {"nulByte", std::string("\0x", 2), {k(0x00), k('x')}},
    {"carriageReturnIsEnter", "\r", {Enter}},
    {"lineFeedIsEnter", "a\nb", {k('a'), Enter, k('b')}},
    {"deleteIsBackspace", "\x7F", {Backspace}},
    {"backspaceIsBackspace", "\x08", {Backspace}},

    // Letters that code page 437 has.
    {"eAcute", "\xC3\xA9", {k(0x82)}},
    {"oDiaeresis", "\xC3\xB6", {k(0x94)}},
    {"uDiaeresis", "\xC3\xBC", {k(0x81)}},
    {"aAcute", "\xC3\xA1", {k(0xA0)}},
    {"iAcute", "\xC3\xAD", {k(0xA1)}},
    {"oAcute", "\xC3\xB3", {k(0xA2)}},
    {"uAcute", "\xC3\xBA", {k(0xA3)}},
    {"capitalODiaeresis", "\xC3\x96", {k(0x99)}},
    {"capitalUDiaeresis", "\xC3\x9C", {k(0x9A)}},
    {"capitalEAcute", "\xC3\x89", {k(0x90)}},
    {"lettersInARow", "t\xC3\xBCk\xC3\xB6r", {k('t'), k(0x81), k('k'), k(0x94), k('r')}},

    // The Hungarian letters code page 437 lacks take the nearest glyph.
    {"oDoubleAcute", "\xC5\x91", {k(0x93)}},
    {"capitalODoubleAcute", "\xC5\x90", {k(0x93)}},
    {"uDoubleAcute", "\xC5\xB1", {k(0x96)}},
    {"capitalUDoubleAcute", "\xC5\xB0", {k(0x96)}},
    {"capitalAAcute", "\xC3\x81", {k(0xA0)}},
    {"capitalIAcute", "\xC3\x8D", {k(0xA1)}},
    {"capitalOAcute", "\xC3\x93", {k(0xA2)}},
    {"capitalUAcute", "\xC3\x9A", {k(0xA3)}},

    // Other glyphs: three-byte forms, the no-break space, the house.
    {"boxDrawing", "\xE2\x94\x80", {k(0xC4)}},
    {"fullBlock", "\xE2\x96\x88", {k(0xDB)}},
    {"alpha", "\xCE\xB1", {k(0xE0)}},
    {"noBreakSpace", "\xC2\xA0", {k(0xFF)}},
    {"houseIsACharacterNotBackspace", "\xE2\x8C\x82", {k(0x7F)}},

    // Glyphs of control bytes are never control keys; characters without a
    // glyph are keys without a character.
    {"smileyIsNotCtrlA", "\xE2\x98\xBA", {None}},
    {"arrowIsNotCtrlZ", "\xE2\x86\x92", {None}},
    {"heartIsNotCtrlC", "\xE2\x99\xA5", {None}},
    {"musicNoteIsNotEnter", "\xE2\x99\xAA", {None}},
    {"euroSign", "\xE2\x82\xAC", {None}},
    {"fourByteCharacter", "\xF0\x9F\x98\x80x", {None, k('x')}},
    {"eWithOgonek", "\xC4\x99", {None}},

    // Escape sequences: each whole sequence is one key without a character.
    {"cursorUp", "\x1B[A", {None}},
    {"cursorUpThenLetter", "\x1B[Ax", {None, k('x')}},
    {"ctrlCursorUp", "\x1B[1;5A", {None}},
    {"pasteStart", "\x1B[200~", {None}},
    {"pasteStartThenText", "\x1B[200~ab", {None, k('a'), k('b')}},
    {"csiWithIntermediate", "\x1B[2 q!", {None, k('!')}},
    {"csiOver32BytesDroppedWhole",
     "\x1B[" + std::string(40, '1') + ";" + std::string(20, '2') + "Ab",
     {None, k('b')}},
    {"ss3F1", "\x1BOP", {None}},
    {"ss3ThenLetter", "\x1BOPq", {None, k('q')}},
    {"ss3TakesOneByteOnly", "\x1BO1P", {None, k('P')}},

    // ESC on its own, twice, and followed at once by a key (Esc joined to
    // the next key by a multiplexer, or Alt+key): Esc, then that key.
    {"loneEscape", "\x1B", {Esc}},
    {"escapeEscape", "\x1B\x1B", {Esc, Esc}},
    {"escapeEscapeLetter", "\x1B\x1Bx", {Esc, Esc, k('x')}},
    {"escapeEscapeCsi", "\x1B\x1B[Az", {Esc, None, k('z')}},
    {"escapeThenLetter", "\x1Bx", {Esc, k('x')}},
    {"escapeThenLetters",
     "\x1B"
     "def\r",
     {Esc, k('d'), k('e'), k('f'), Enter}},
    {"escapeThenEnter", "\x1B\r", {Esc, Enter}},
    {"escapeThenLineFeed", "\x1B\n", {Esc, Enter}},
    {"escapeThenBackspace", "\x1B\x7F", {Esc, Backspace}},
    {"escapeThenCtrlA", "\x1B\x01", {Esc, k(0x01)}},
    {"escapeThenDigit",
     "\x1B"
     "1",
     {Esc, k('1')}},
    {"escapeThenCharacter",
     "\x1B\xC3\xA9"
     "a",
     {Esc, k(0x82), k('a')}},
    {"escapeThenHungarianCapital", "\x1B\xC5\x90", {Esc, k(0x93)}},
    {"escapeThenThreeByteCharacter",
     "\x1B\xE2\x94\x80"
     "a",
     {Esc, k(0xC4), k('a')}},
    {"escapeThenCutCharacter",
     "\x1B\xC3"
     "A",
     {Esc, None, k('A')}},

    // Control strings (OSC, DCS, APC, PM, SOS) up to BEL or ST: one key.
    {"oscClipboardWithBell", "\x1B]52;c;SGVsbG8=\x07x", {None, k('x')}},
    {"oscTitleWithSt", "\x1B]0;title\x1B\\x", {None, k('x')}},
    {"oscWithCharacters", "\x1B]2;\xC3\xA1rv\xC3\xADz\x07", {None}},
    {"oscWithLatin1Bytes", "\x1B]2;\xE1\xFF\x80\x07", {None}},
    {"dcsReply", "\x1BP1$r0m\x1B\\", {None}},
    {"apc", "\x1B_Gi=1;OK\x1B\\a", {None, k('a')}},
    {"pm", "\x1B^note\x07", {None}},
    {"sos", "\x1BXtext\x07", {None}},
    {"emptyOsc", "\x1B]\x07", {None}},
    {"longOscIsOneKey",
     "\x1B]" + std::string(5000, 'q') +
         "\x07"
         "b",
     {None, k('b')}},
    {"oscCutByEnter", "\x1B]52;abc\rz", {None, Enter, k('z')}},
    {"oscCutByLineFeed", "\x1B]52;abc\n", {None, Enter}},
    {"oscCutByDelete", "\x1B]0\x7F", {None, Backspace}},
    {"oscCutByControlByte", "\x1B]0;a\x01", {None, k(0x01)}},
    {"oscCutAtTimeout", "\x1B]52;abc", {None}},
    {"oscEscapeAtTimeout", "\x1B]0;t\x1B", {None}},
    {"oscEscapeStartsACsi", "\x1B]0;t\x1B[Ax", {None, None, k('x')}},
    {"oscEscapeThenLetter", "\x1B]0;t\x1Bx", {None, Esc, k('x')}},
    {"oscEscapeThenEscape", "\x1B]0;t\x1B\x1Bx", {None, Esc, Esc, k('x')}},
    {"oscEscapeThenEnter", "\x1B]0;t\x1B\r", {None, Esc, Enter}},

    // Mouse reports: ESC [ M and three report characters, one key.
    {"mouseClick", "\x1B[M 3*\x1B[M#3*", {None, None}},
    {"mouseWheel", "\x1B[Ma3*x", {None, k('x')}},
    {"mouseReportOfControlLikeBytes", "\x1B[M\x7F\x7F\x7Fx", {None, k('x')}},
    {"mouseHighBytes", "\x1B[M \xF0\xE0x", {None, k('x')}},
    {"mouseUtf8Form", "\x1B[M \xC3\x80\xC2\xA5x", {None, k('x')}},
    {"mouseUtf8FormFirstCharacter", "\x1B[M\xC2\xA0!!x", {None, k('x')}},
    {"mouseLeadWithoutContinuation", "\x1B[M\xC3!!x", {None, k('x')}},
    {"mouseLastLeadWithoutContinuation", "\x1B[M !\xC3x", {None, k('x')}},
    {"mouseLastLeadAtTimeout", "\x1B[M !\xC3", {None}},
    {"mouseCutByEnter", "\x1B[M \r", {None, Enter}},
    {"mouseCutByEscape", "\x1B[M !\x1B", {None, Esc}},
    {"mouseCutAtTimeout", "\x1B[M !", {None}},
    {"sgrMousePress", "\x1B[<0;10;5M", {None}},
    {"sgrMouseRelease", "\x1B[<0;10;5mx", {None, k('x')}},
    {"urxvtMouse", "\x1B[32;10;5Mx", {None, k('x')}},
    {"csiWithParameterEndingInMIsNoReport", "\x1B[1Mab", {None, k('a'), k('b')}},

    // A byte that cannot continue a sequence ends it and counts afresh.
    {"csiCutByEnter", "\x1B[\r", {None, Enter}},
    {"csiParametersCutByEnter", "\x1B[1;5\r", {None, Enter}},
    {"csiCutByEscape", "\x1B[\x1B[A", {None, None}},
    {"ss3CutByEnter", "\x1BO\r", {None, Enter}},
    {"csiCutAtTimeout", "\x1B[", {None}},
    {"csiParametersCutAtTimeout", "\x1B[1;", {None}},
    {"ss3CutAtTimeout", "\x1BO", {None}},

    // Malformed UTF-8: every byte that is no part of a character is dropped.
    {"loneContinuation",
     "\x80"
     "a",
     {None, k('a')}},
    {"continuationRun", "\xBF\xBF", {None, None}},
    {"leadC0", "\xC0\x80", {None, None}},
    {"leadC1", "\xC1\xBF", {None, None}},
    {"leadF5",
     "\xF5"
     "a",
     {None, k('a')}},
    {"leadFE", "\xFE", {None}},
    {"leadFF",
     "\xFF"
     "a",
     {None, k('a')}},
    {"overlongThreeBytes",
     "\xE0\x80\x80"
     "a",
     {None, None, None, k('a')}},
    {"surrogate",
     "\xED\xA0\x80"
     "a",
     {None, None, None, k('a')}},
    {"overlongFourBytes", "\xF0\x8F\xBF\xBF", {None, None, None, None}},
    {"aboveUnicode", "\xF4\x90\x80\x80", {None, None, None, None}},
    {"lastBmpBeforeSurrogates", "\xED\x9F\xBF", {None}},

    // Cut UTF-8: the continuation never came.
    {"cutByAscii",
     "\xC3"
     "A",
     {None, k('A')}},
    {"cutThreeByteByAscii",
     "\xE2\x8C"
     "A",
     {None, k('A')}},
    {"cutByEnter", "\xC3\r", {None, Enter}},
    {"cutByEscape", "\xC3\x1B", {None, Esc}},
    {"cutByNewLead", "\xC3\xC3\xA9", {None, k(0x82)}},
    {"cutAtTimeout", "\xC3", {None}},
    {"cutFourByteAtTimeout", "\xF0\x9F\x98", {None}},
    {"cutThreeByteAtTimeout", "\xE2\x8C", {None}},
};

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, GivesTheKeysOfTheBytes) {
    EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

// The key reader on a terminal that has every byte ready must agree with the
// decoder fed one byte at a time: bytes already received decide, and only the
// end of the input waits.
TEST_P(KeyDecoderTable, ReaderWithEveryByteAvailableGivesTheSameKeys) {
    testing::FakeTerminal terminal;
    terminal.type(GetParam().bytes);
    KeyReader reader;
    Keys keys;
    for (;;) {
        KeyRead read = readKey(terminal, reader);
        if (read.status != KeyRead::Status::key) {
            break;
        }
        keys.push_back(read.key);
    }
    EXPECT_TRUE(terminal.ranDry);
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, ::testing::ValuesIn(DecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(KeyDecoder, TimeOutWithNoSequenceOpenGivesNothing) {
    KeyDecoder decoder;
    EXPECT_EQ(expireKeySequence(decoder), std::nullopt);
    ASSERT_TRUE(feedKeyByte(decoder, 'a').key.has_value());
    EXPECT_EQ(expireKeySequence(decoder), std::nullopt);
}

// The reader asks for a brief wait only while a sequence is open, so a lone
// Esc is never held up by the wait for a key.
TEST(KeyDecoder, ReaderWaitsBrieflyOnlyMidSequence) {
    testing::FakeTerminal terminal;
    terminal.type("a\x1B").pause().type("\xC3\xA9");
    KeyReader reader;
    std::vector<Key> keys;
    for (int i = 0; i < 3; ++i) {
        KeyRead read = readKey(terminal, reader);
        ASSERT_EQ(read.status, KeyRead::Status::key);
        keys.push_back(read.key);
    }
    EXPECT_EQ(keys, (Keys{k('a'), Esc, k(0x82)}));
    EXPECT_EQ(terminal.waits,
              (std::vector<ReadWait>{ReadWait::untilKey, ReadWait::untilKey, ReadWait::briefly,
                                     ReadWait::untilKey, ReadWait::briefly}));
}

// A time-out after an ESC gives the same keys as a key right behind it.
TEST(KeyDecoder, PauseAfterEscapeGivesEscAndTheKey) {
    testing::FakeTerminal terminal;
    terminal.type("\x1B").pause().type("x");
    KeyReader reader;
    KeyRead first = readKey(terminal, reader);
    KeyRead second = readKey(terminal, reader);
    EXPECT_EQ(first.key, Esc);
    EXPECT_EQ(second.key, k('x'));
}

TEST(KeyDecoder, ReaderPassesOnTheBreakAndTheLostTerminal) {
    testing::FakeTerminal terminal;
    terminal.type("\x1B[1").pressBreak().loseTerminal();
    KeyReader reader;
    EXPECT_EQ(readKey(terminal, reader).status, KeyRead::Status::breakKey);
    EXPECT_EQ(readKey(terminal, reader).status, KeyRead::Status::lost);
    EXPECT_FALSE(terminal.ranDry);
}

}  // namespace
}  // namespace vigenere
