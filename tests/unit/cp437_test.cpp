#include "text/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/dialogue_texts.hpp"
#include "text/typed_characters.hpp"

namespace vigenere {
namespace {

std::string bytesOf(const ShortText& text) {
    return {reinterpret_cast<const char*>(text.bytes.data()), text.length};
}

// How the console shows a text: each byte as the UTF-8 form of its glyph.
std::string shown(const ShortText& text) {
    std::string out;
    for (std::uint8_t byte : text.view()) {
        out += utf8Of(Cp437Glyphs[byte]).view();
    }
    return out;
}

TEST(Cp437, EveryPrintableByteRoundTripsThroughItsGlyph) {
    for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
        EXPECT_EQ(cp437ByteOfGlyph(Cp437Glyphs[byte]), byte) << "byte 0x" << std::hex << byte;
    }
}

// A typed character arrives as the byte whose glyph it is.
TEST(Cp437, EveryPrintableGlyphTypedGivesItsByte) {
    for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
        EXPECT_EQ(cp437ByteOfTypedCharacter(Cp437Glyphs[byte]), byte)
            << "byte 0x" << std::hex << byte;
    }
}

// Typing ☺ must never act as Ctrl-A, nor any other control glyph as its key.
TEST(Cp437, GlyphsOfControlBytesAreNoTypedCharacter) {
    for (unsigned byte = 0x01; byte < 0x20; ++byte) {
        EXPECT_EQ(cp437ByteOfTypedCharacter(Cp437Glyphs[byte]), std::nullopt)
            << "byte 0x" << std::hex << byte;
    }
}

TEST(Cp437, EveryByteHasAGlyphOfItsOwn) {
    for (unsigned a = 0x01; a <= 0xFF; ++a) {
        for (unsigned b = a + 1; b <= 0xFF; ++b) {
            EXPECT_NE(Cp437Glyphs[a], Cp437Glyphs[b]) << std::hex << a << " " << b;
        }
    }
}

struct GlyphCase {
    std::uint8_t byte;
    char32_t glyph;
};

// Against the code page's published glyphs: the control range, the house,
// the accented letters the dialogue and the normalizer use, the block and
// line drawing, and both ends.
TEST(Cp437, GlyphsOfSampleBytes) {
    constexpr GlyphCase Cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'},
        {0x08, U'\u25D8'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x1A, U'\u2192'},
        {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x7E, U'~'},
        {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x82, U'\u00E9'},
        {0x90, U'\u00C9'}, {0x93, U'\u00F4'}, {0x94, U'\u00F6'}, {0x96, U'\u00FB'},
        {0x99, U'\u00D6'}, {0x9A, U'\u00DC'}, {0xA0, U'\u00E1'}, {0xA1, U'\u00ED'},
        {0xA2, U'\u00F3'}, {0xA3, U'\u00FA'}, {0xB0, U'\u2591'}, {0xC4, U'\u2500'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    for (const GlyphCase& c : Cases) {
        EXPECT_EQ(Cp437Glyphs[c.byte], c.glyph) << "byte 0x" << std::hex << unsigned{c.byte};
    }
}

// Every byte against the glyph table the console is made to show
// (tests/fixtures/cp437.txt: the byte in hex, then U+ and the code point).
TEST(Cp437, EveryGlyphIsTheTablesOwn) {
    std::ifstream table(VIGENERE_CP437_TABLE);
    ASSERT_TRUE(table) << VIGENERE_CP437_TABLE;
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        unsigned byte = 0;
        unsigned codePoint = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%2x U+%x", &byte, &codePoint), 2) << line;
        ASSERT_EQ(byte, static_cast<unsigned>(rows)) << "rows in byte order: " << line;
        EXPECT_EQ(static_cast<unsigned>(Cp437Glyphs[byte]), codePoint) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 256);
}

struct HungarianCase {
    char32_t typed;
    std::uint8_t byte;
};

// The letters code page 437 lacks come in as the nearest glyph of the same
// letter; the written glyph lookup stays strict about them.
TEST(Cp437, HungarianLettersWithoutAGlyphAreTypedAsTheNearestOne) {
    constexpr HungarianCase Cases[] = {
        {U'\u0151', 0x93}, {U'\u0150', 0x93}, {U'\u0171', 0x96}, {U'\u0170', 0x96},
        {U'\u00C1', 0xA0}, {U'\u00CD', 0xA1}, {U'\u00D3', 0xA2}, {U'\u00DA', 0xA3},
    };
    for (const HungarianCase& c : Cases) {
        EXPECT_EQ(cp437ByteOfTypedCharacter(c.typed), c.byte)
            << "U+" << std::hex << static_cast<unsigned>(c.typed);
        EXPECT_EQ(cp437ByteOfGlyph(c.typed), std::nullopt)
            << "U+" << std::hex << static_cast<unsigned>(c.typed);
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
    for (char32_t c : {U'\u20AC', U'\u0119', U'\u00C0', U'\U0001F600', U'\u007F'}) {
        EXPECT_EQ(cp437ByteOfTypedCharacter(c), std::nullopt)
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

struct Utf8Case {
    char32_t codePoint;
    std::string_view utf8;
};

TEST(Cp437, Utf8FormsAtEveryLengthBoundary) {
    constexpr Utf8Case Cases[] = {
        {U'\u0041', "A"},
        {U'\u007F', "\x7F"},
        {U'\u0080', "\xC2\x80"},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"},
        {U'\u2302', "\xE2\x8C\x82"},
        {U'\uFFFD', "\xEF\xBF\xBD"},
        {U'\U00010000', "\xF0\x90\x80\x80"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
    };
    for (const Utf8Case& c : Cases) {
        EXPECT_EQ(utf8Of(c.codePoint).view(), c.utf8)
            << "U+" << std::hex << static_cast<unsigned>(c.codePoint);
    }
}

TEST(Cp437, ThePromptsHaveTheirCodePageBytes) {
    EXPECT_EQ(PlaintextPrompt.length, 30);
    EXPECT_EQ(bytesOf(PlaintextPrompt),
              "Adja meg a k\xA2"
              "doland\xA2 sz\x94veget!");
    EXPECT_EQ(KeyPrompt.length, 25);
    EXPECT_EQ(bytesOf(KeyPrompt), "Adja meg a kulcssz\x94veget!");
}

struct TextCase {
    const ShortText* text;
    std::string_view source;
    std::size_t length;
};

// Each line of the dialogue shows on the screen exactly as it reads in UTF-8,
// one byte per letter.
TEST(Cp437, DialogueLinesShowAsWritten) {
    const TextCase Cases[] = {
        {&PlaintextPrompt, "Adja meg a kódolandó szöveget!", 30},
        {&KeyPrompt, "Adja meg a kulcsszöveget!", 25},
        {&NormalizingAnnouncement, "Nyílt szöveg átalakítása.", 25},
        {&CiphertextHeading, "A kódolt szöveg:", 16},
    };
    for (const TextCase& c : Cases) {
        EXPECT_EQ(shown(*c.text), c.source);
        EXPECT_EQ(c.text->length, c.length) << c.source;
    }
}

TEST(Cp437, BuiltTextsTakeTheGlyphsBytes) {
    constexpr ShortText Text = cp437Text("ÄÉ½░█α ⌂");
    EXPECT_EQ(bytesOf(Text), "\x8E\x90\xAB\xB0\xDB\xE0 \x7F");
}

}  // namespace
}  // namespace vigenere
