/*
 * Passes code page 437 text through normalizePlaintext and compares the result, as an ordinary
 * string, with the capitals expected. The table cases pin whole texts, among them empty input,
 * input without a letter, and accented bytes that are either folded or dropped. The byte tests
 * then try all 256 values one at a time, fill a text to 255 letters, and compare the argument
 * before and after a call.
 */
#include "cipher/normalize_plaintext.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vigenere {
namespace {

std::string normalized(const std::string& cp437) {
    ShortText out = normalizePlaintext(shortTextFrom(cp437));
    // The range carries its own length, so a stray NUL in the result would be copied and show as a
    // mismatch.
    return std::string(out.view().begin(), out.view().end());
}

struct Case {
    const char* name;
    std::string input;  // code page 437 bytes
    std::string expected;
};

class Normalize : public ::testing::TestWithParam<Case> {};

// GoogleTest finds this by argument-dependent lookup; without it a failure would dump the struct's
// raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

TEST_P(Normalize, FoldsAndKeepsOnlyLetters) {
    EXPECT_EQ(normalized(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Normalize,
    ::testing::Values(Case{"Greeting",
                           "J\xA2 napot, \x99"
                           "d\x94n!",
                           "JONAPOTODON"},
                      Case{"DrillWord", "t\x81k\x94rf\xA3r\xA2g\x82p", "TUKORFUROGEP"},
                      Case{"UnfoldedUmlautDropped",
                           "\x8E"
                           "pfel 12",
                           "PFEL"},
                      Case{"AsciiCases", "ABC xyz", "ABCXYZ"}, Case{"NoLetters", "123 !?", ""},
                      Case{"Empty", "", ""},
                      Case{"AllFoldedBytesInOrder",
                           "\x81\x82\x8F\x90\x93\x94\x96\x99\x9A\xA0\xA1\xA2\xA3", "UEAEOOUOUAIOU"},
                      // What ő, ű and the accented capitals arrive as from the keyboard.
                      Case{"HungarianPangram", "\xA0rv\xA1zt\x96r\x93 t\x81k\x94rf\xA3r\xA2g\x82p",
                           "ARVIZTUROTUKORFUROGEP"},
                      Case{"ControlBytesAndDelete",
                           std::string("a\0b\x01\x1A\x1B\r\n\x7F"
                                       "c",
                                       11),
                           "ABC"},
                      Case{"OtherHighBytesDropped",
                           "\x84\x87\xA4\xE1\xB3\xDB\xFF"
                           "z\x80",
                           "Z"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(NormalizeBytes, ExactlyThe65LetterAndAccentBytesYieldACapital) {
    int yielding = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // The count-and-character constructor gives a one-byte string even for byte 0, where a C
        // string would be empty.
        std::string one(1, static_cast<char>(byte));
        std::string out = normalized(one);
        if (out.empty()) {
            continue;
        }
        ++yielding;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_GE(out[0], 'A');
        EXPECT_LE(out[0], 'Z');
    }
    // 26 capitals, 26 small letters and the 13 bytes of AllFoldedBytesInOrder make 65.
    EXPECT_EQ(yielding, 65);
}

TEST(NormalizeBytes, AFullTextOfLettersIsKeptWhole) {
    std::string letters;
    for (int i = 0; i < 255; ++i) {
        letters += static_cast<char>('a' + i % 26);
    }
    std::string out = normalized(letters);
    ASSERT_EQ(out.size(), 255u);
    // The letters repeat every 26, and 254 % 26 is 20, so the last one must be U.
    EXPECT_EQ(out[254], 'A' + 254 % 26);
}

TEST(NormalizeBytes, TheCallersTextIsUnchanged) {
    ShortText typed = shortTextFrom("J\xA2 napot");
    ShortText copy = typed;
    normalizePlaintext(typed);
    EXPECT_EQ(typed, copy);
}

}  // namespace
}  // namespace vigenere
