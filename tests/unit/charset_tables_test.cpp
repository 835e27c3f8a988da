#include "app/charset_tables.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/charset_text.hpp"
#include "app/key_decoder.hpp"
#include "app/screen_writer.hpp"
#include "app/terminal_charset.hpp"

namespace vigenere {
namespace {

struct GlyphCase {
    const char* charset;
    std::uint8_t cp437Byte;
    std::uint8_t written;  // the byte the screen gets for it
};

const GlyphCase GlyphCases[] = {
    // Glyphs the charset has are written as themselves.
    {"ISO-8859-2", 0xA0, 0xE1},  // á
    {"ISO-8859-2", 0x82, 0xE9},  // é
    {"ISO-8859-2", 0x93, 0xF4},  // ô
    {"ISO-8859-2", 0x99, 0xD6},  // Ö
    {"ISO-8859-2", 0xFF, 0xA0},  // no-break space
    {"ISO-8859-2", 0x00, 0x20},  // the blank of 0x00
    {"IBM852", 0xA2, 0xA2},      // ó
    {"IBM852", 0x94, 0x94},      // ö
    {"CP1250", 0x81, 0xFC},      // ü
    {"KOI8-R", 0xC4, 0x80},      // box drawing ─
    {"IBM437", 0xB0, 0xB0},      // ░, the code page itself
    // û and ô, where the charset lacks them, as the Hungarian letters they stand for.
    {"ISO-8859-2", 0x96, 0xFB},  // û as ű
    {"IBM852", 0x96, 0xFB},      // û as ű
    {"CP1250", 0x96, 0xFB},      // û as ű
    {"ISO-8859-1", 0x96, 0xFB},  // Latin-1 has û itself
    // Else iconv's transliteration where it is one byte, else '?'; never a control byte.
    {"ISO-8859-2", 0xC4, '-'},  // ─
    {"ISO-8859-2", 0xAE, '?'},  // « would be <<
    {"ISO-8859-1", 0x9E, '?'},  // ₧ would be Pts
    {"ISO-8859-2", 0x01, '?'},  // ☺
    {"ISO-8859-2", 0x7F, '?'},  // ⌂
    {"IBM437", 0x01, '?'},      // the code page's own byte 0x01 is a control there
};

TEST(CharsetTables, GlyphsAreWrittenAsTheCharsetHasThem) {
    for (const GlyphCase& c : GlyphCases) {
        std::optional<SingleByteCharset> charset = singleByteCharsetNamed(c.charset);
        ASSERT_TRUE(charset.has_value()) << c.charset;
        EXPECT_EQ(charset->glyphBytes[c.cp437Byte], c.written)
            << c.charset << " byte 0x" << std::hex << unsigned{c.cp437Byte};
    }
}

struct TypedCase {
    const char* charset;
    std::uint8_t typed;    // the byte the keyboard sends
    std::uint8_t arrives;  // the code page 437 byte, or NoTypedCharacter
};

// The same Hungarian letters arrive as the same bytes as typed in UTF-8.
const TypedCase TypedCases[] = {
    {"ISO-8859-2", 0xE1, 0xA0},               // á
    {"ISO-8859-2", 0xC1, 0xA0},               // Á as á
    {"ISO-8859-2", 0xCD, 0xA1},               // Í as í
    {"ISO-8859-2", 0xD3, 0xA2},               // Ó as ó
    {"ISO-8859-2", 0xDA, 0xA3},               // Ú as ú
    {"ISO-8859-2", 0xF5, 0x93},               // ő as ô
    {"ISO-8859-2", 0xD5, 0x93},               // Ő as ô
    {"ISO-8859-2", 0xFB, 0x96},               // ű as û
    {"ISO-8859-2", 0xDB, 0x96},               // Ű as û
    {"ISO-8859-2", 0xD6, 0x99},               // Ö
    {"ISO-8859-2", 0xC9, 0x90},               // É
    {"ISO-8859-2", 0xA0, 0xFF},               // no-break space
    {"ISO-8859-2", 0xA4, NoTypedCharacter},   // ¤: no code page 437 glyph
    {"ISO-8859-2", 0xC3, NoTypedCharacter},   // Ă
    {"ISO-8859-2", 0x85, NoTypedCharacter},   // a C1 control
    {"IBM852", 0x8B, 0x93},                   // ő
    {"IBM852", 0x8A, 0x93},                   // Ő
    {"IBM852", 0xFB, 0x96},                   // ű
    {"IBM852", 0xEB, 0x96},                   // Ű
    {"IBM852", 0xB5, 0xA0},                   // Á
    {"CP1250", 0xF5, 0x93},                   // ő
    {"ISO-8859-15", 0xA4, NoTypedCharacter},  // €
    {"IBM437", 0x93, 0x93},                   // the code page itself
    {"KOI8-R", 0xC1, NoTypedCharacter},       // а, Cyrillic
};

TEST(CharsetTables, TypedBytesArriveAsTypedCharactersDo) {
    for (const TypedCase& c : TypedCases) {
        std::optional<SingleByteCharset> charset = singleByteCharsetNamed(c.charset);
        ASSERT_TRUE(charset.has_value()) << c.charset;
        EXPECT_EQ(charset->typedBytes[c.typed], c.arrives)
            << c.charset << " byte 0x" << std::hex << unsigned{c.typed};
    }
}

TEST(CharsetTables, NoTablesForCharsetsThatAreNotOneAsciiByteEach) {
    for (const char* name : {"NO-SUCH-CHARSET", "EUC-JP", "UTF-16", "IBM037"}) {
        EXPECT_FALSE(singleByteCharsetNamed(name).has_value()) << name;
    }
}

TEST(CharsetTables, NoGlyphIsWrittenAsAControlByte) {
    for (const char* name :
         {"ISO-8859-1", "ISO-8859-2", "ISO-8859-15", "CP1250", "IBM852", "IBM437", "KOI8-R"}) {
        std::optional<SingleByteCharset> charset = singleByteCharsetNamed(name);
        ASSERT_TRUE(charset.has_value()) << name;
        for (unsigned byte = 0; byte <= 0xFF; ++byte) {
            std::uint8_t written = charset->glyphBytes[byte];
            EXPECT_TRUE(written >= 0x20 && written != 0x7F) << name << " byte " << byte;
        }
    }
}

// The transliteration is the locale's: a Hungarian locale spells an accented
// letter with its marks after it (o' for ó, o: for ö), where another gives the
// plain letter. Made with localedef into a folder of the test's own, as the
// end-to-end tests make theirs, so that no locale need be installed.
class HungarianKoi8rLocale : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vigenere-koi8r-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::string make =
            "localedef -i hu_HU -f KOI8-R '" + (folder_ / Name).string() + "' >/dev/null 2>&1";
        // localedef warns (status 1) about the letters KOI8-R lacks; the locale is made.
        (void)std::system(make.c_str());
        ASSERT_TRUE(std::filesystem::is_directory(folder_ / Name)) << make;
        ::setenv("LOCPATH", folder_.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_CTYPE, Name), nullptr);
    }
    void TearDown() override {
        std::setlocale(LC_CTYPE, "C");
        ::unsetenv("LOCPATH");
        std::filesystem::remove_all(folder_);
    }

    static constexpr const char* Name = "hu_HU.KOI8-R";

private:
    std::filesystem::path folder_;
};

TEST_F(HungarianKoi8rLocale, AnAccentedLetterIsWrittenAsItsLetter) {
    std::optional<SingleByteCharset> koi8r = singleByteCharsetNamed("KOI8-R");
    ASSERT_TRUE(koi8r.has_value());
    const GlyphCase cases[] = {
        {"KOI8-R", 0xA2, 'o'},  // ó, o' in this locale
        {"KOI8-R", 0x94, 'o'},  // ö, o:
        {"KOI8-R", 0x99, 'O'},  // Ö, O:
        {"KOI8-R", 0x82, 'e'},  // é, e'
        {"KOI8-R", 0x90, 'E'},  // É, E'
        {"KOI8-R", 0x81, 'u'},  // ü, u:
        {"KOI8-R", 0xA0, 'a'},  // á, a'
        {"KOI8-R", 0x93, 'o'},  // ô: KOI8-R has no ő either
        {"KOI8-R", 0x96, 'u'},  // û: nor ű
        // Transliterations that spell out more than a letter and its marks.
        {"KOI8-R", 0x9E, '?'},   // ₧, Pts
        {"KOI8-R", 0xE1, '?'},   // ß, ss
        {"KOI8-R", 0x91, '?'},   // æ, ae
        {"KOI8-R", 0xAB, '?'},   // ½, " 1/2 "
        {"KOI8-R", 0xF1, '?'},   // ±, +-
        {"KOI8-R", 0xC4, 0x80},  // ─, which KOI8-R has
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(koi8r->glyphBytes[c.cp437Byte], c.written)
            << "byte 0x" << std::hex << unsigned{c.cp437Byte};
    }
}

// The texts outside the dialogue: ő and ű as themselves where the charset has
// them, though it also has the ô and û that stand for them in the dialogue.
TEST(CharsetText, AHungarianLetterIsWrittenAsItselfWhereTheCharsetHasIt) {
    struct TextCase {
        const char* charset;
        std::string written;
    };
    const TextCase cases[] = {
        {"ISO-8859-2", "\xE9rhet\xF5 f\xFBz\n"},  // ő and ű themselves
        {"CP1250", "\xE9rhet\xF5 f\xFBz\n"},      // Windows' Central European
        {"IBM852", "\x82rhet\x8B f\xFBz\n"},      // DOS' Central European
        {"ISO-8859-1", "\xE9rhet\xF4 f\xFBz\n"},  // Latin-1 lacks them: ô and û
        {"IBM437", "\x82rhet\x93 f\x96z\n"},
    };
    for (const TextCase& c : cases) {
        std::optional<SingleByteCharset> charset = singleByteCharsetNamed(c.charset);
        ASSERT_TRUE(charset.has_value()) << c.charset;
        useSingleByteCharset(*charset);
        std::array<int, 2> pipe{};
        ASSERT_EQ(::pipe(pipe.data()), 0);
        writeInTerminalCharset(pipe[1], "érhető fűz\n");
        ::close(pipe[1]);
        std::array<char, 64> read{};
        ssize_t size = ::read(pipe[0], read.data(), read.size());
        ::close(pipe[0]);
        useUtf8Charset();
        EXPECT_EQ(std::string(read.data(), size > 0 ? static_cast<std::size_t>(size) : 0),
                  c.written)
            << c.charset;
    }
}

// The console on a Latin-2 terminal: the keys and the echo in its bytes.
class Latin2Console : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<SingleByteCharset> latin2 = singleByteCharsetNamed("ISO-8859-2");
        ASSERT_TRUE(latin2.has_value());
        useSingleByteCharset(*latin2);
    }
    void TearDown() override { useUtf8Charset(); }
};

TEST_F(Latin2Console, KeysAreDecodedInTheCharset) {
    KeyDecoder decoder;
    std::string keys;
    // ő Ő Á; Ă and Š, which code page 437 lacks (in UTF-8, C3 A9 would be é);
    // Esc right before á.
    for (char c : std::string("\xF5\xD5\xC1\xC3\xA9\x1B\xE1")) {
        auto byte = static_cast<std::uint8_t>(c);
        for (bool taken = false; !taken;) {
            DecodeStep step = feedKeyByte(decoder, byte);
            if (step.key) {
                keys += step.key->kind == Key::Kind::byte ? static_cast<char>(step.key->byte) : '-';
            }
            taken = step.consumed;
            keys += taken ? "" : "|";
        }
    }
    EXPECT_EQ(keys, "\x93\x93\xA0--\x1B|\xA0");
}

TEST_F(Latin2Console, GlyphsAreWrittenInTheCharset) {
    OutputBuffer out;
    ScreenCursor cursor;
    const std::uint8_t text[] = {0x93, 0x96, 0xA0, 'a', 0xC4};
    appendText(out, cursor, 80, text);
    EXPECT_EQ(std::string(out.view()),
              "\xF4\xFB\xE1"
              "a-");
    EXPECT_EQ(cursor.column, 5);
}

}  // namespace
}  // namespace vigenere
