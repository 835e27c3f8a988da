/*
 * Feeds each text to a UTF-8 letter reader in two pieces, cut at every byte position, and expects
 * the same folded letters, line ends and first fault for each cut. One reader state passes through
 * both pieces and the closing call, so a character cut in half can still be joined. Two further
 * tests hold the letter lookup against a second computation of it and check that keys come out as
 * folded letters.
 */
#include <gtest/gtest.h>

#include <string>

#include "vfejt/key_letters.hpp"
#include "vfejt/typed_letters.hpp"
#include "vfejt/utf8_letters.hpp"

namespace vfejt {
namespace {

struct Read {
    std::string letters;  // line ends as '/'
    bool malformed = false;
    TextPosition first;
};

Read readInBlocks(const std::string& text, std::size_t split) {
    Read read;
    Utf8Letters state;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    auto onLetter = [&](std::uint8_t letter) {
        EXPECT_NE(letter, 0);
        read.letters += static_cast<char>(letter);
    };
    auto onLineEnd = [&] { read.letters += '/'; };
    feedText(state, bytes.first(split), onLetter, onLineEnd);
    feedText(state, bytes.subspan(split), onLetter, onLineEnd);
    // A sequence cut off by the end of the text shows as a fault only here, so the state must be
    // read after this call. "ab\n\xe2\x82" is such a text.
    endText(state);
    read.malformed = state.malformed;
    read.first = state.firstMalformed;
    return read;
}

// The table for the characters of one and two bytes is the rule itself.
TEST(VfejtLetters, TheTableIsTheTypedCharacterThroughTheFold) {
    // Runs through every code point of up to three UTF-8 bytes, surrogates included, far past the
    // two-byte end at 0x7FF.
    for (char32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
        ASSERT_EQ(letterOf(codePoint), letterOfCharacter(codePoint))
            << std::hex << static_cast<unsigned>(codePoint);
    }
}

struct Case {
    const char* name;
    std::string text;
    std::string letters;
    std::uint64_t line = 0;  // 0: no fault
    std::uint64_t byte = 0;
};

TEST(VfejtLetters, TextsSplitAnywhereGiveTheSameLettersAndFirstFault) {
    const Case cases[] = {
        {"letters and line ends", "Ab c\n\nd", "ABC//D"},
        {"every Hungarian letter", "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ", "AEIOOOUUUAEIOOOUUU"},
        {"no byte or no letter", "ñ€→ßç\t\x01x", "X"},
        {"a stray continuation",
         "a\x80"
         "b",
         "AB", 1, 2},
        {"a lead cut short", "a\xc3(\nb", "A/B", 1, 2},
        {"an overlong form", "\nxy\xc0\xaf", "/XY", 2, 3},
        {"a surrogate", "\xed\xa0\x80z", "Z", 1, 1},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "", 1, 1},
        {"cut at the end", "ab\n\xe2\x82", "AB/", 2, 1},
        {"the first of several", "\n\n\xff\xff\n\xfe", "///", 3, 1},
    };
    for (const Case& c : cases) {
        // Both ends are included, so an empty first piece and an empty second piece are tried too.
        for (std::size_t split = 0; split <= c.text.size(); ++split) {
            Read read = readInBlocks(c.text, split);
            ASSERT_EQ(read.letters, c.letters) << c.name << ", split at " << split;
            ASSERT_EQ(read.malformed, c.line != 0) << c.name;
            if (c.line != 0) {
                ASSERT_EQ(read.first.line, c.line) << c.name << ", split at " << split;
                ASSERT_EQ(read.first.byte, c.byte) << c.name << ", split at " << split;
            }
        }
    }
}

TEST(VfejtLetters, KeysAreFoldedAsTheText) {
    EXPECT_EQ(keyLetters("le mon"), (std::vector<std::uint8_t>{'L', 'E', 'M', 'O', 'N'}));
    EXPECT_EQ(keyLetters("Ős-1"), (std::vector<std::uint8_t>{'O', 'S'}));
    EXPECT_TRUE(keyLetters("2024 ÿ!").empty());
}

}  // namespace
}  // namespace vfejt
