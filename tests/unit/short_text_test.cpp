/*
 * Pins the limits of ShortText: a text holds at most 255 bytes, longer input is cut at the end,
 * and equality ignores what lies beyond the length. The last test runs upcaseAscii over every byte
 * value.
 */
#include "text/short_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/upcase_ascii.hpp"

namespace vigenere {
namespace {

std::string asString(const ShortText& text) {
    return std::string(text.view().begin(), text.view().end());
}

TEST(ShortText, AssignmentKeepsTheFirst255Bytes) {
    std::string longer(300, 'x');
    longer[254] = 'y';
    longer[255] = 'z';
    ShortText text = shortTextFrom(longer);
    EXPECT_EQ(text.length, 255);
    // at() counts from 1, so at(255) is the byte the string holds at index 254.
    EXPECT_EQ(text.at(255), 'y');
    EXPECT_EQ(asString(text), longer.substr(0, 255));
}

TEST(ShortText, ConcatenationKeepsTheLeftWholeAndCutsTheRight) {
    ShortText left = shortTextFrom(std::string(250, 'a'));
    // 250 bytes leave room for 5, so bcdef is kept and gh is cut.
    ShortText joined = concat(left, shortTextFrom("bcdefgh"));
    EXPECT_EQ(joined.length, 255);
    EXPECT_EQ(asString(joined), std::string(250, 'a') + "bcdef");

    ShortText full = shortTextFrom(std::string(255, 'a'));
    EXPECT_EQ(concat(full, shortTextFrom("b")), full);
    EXPECT_EQ(asString(concat(shortTextFrom("ab"), shortTextFrom("cd"))), "abcd");
}

TEST(ShortText, ASingleByteIsATextOfLengthOne) {
    ShortText text = shortTextFrom(std::uint8_t{0xA2});
    EXPECT_EQ(text.length, 1);
    EXPECT_EQ(text.at(1), 0xA2);
}

TEST(ShortText, EqualityLooksOnlyAtTheBytesInUse) {
    ShortText a = shortTextFrom("abc");
    ShortText b = shortTextFrom("abcdef");
    // Only the length shrinks here; the bytes of def stay behind and must not affect the
    // comparison.
    b.length = 3;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, shortTextFrom("abd"));
    EXPECT_NE(a, shortTextFrom("ab"));
}

TEST(UpcaseAscii, ChangesOnlyTheSmallAsciiLetters) {
    // An int counter can reach 256; a std::uint8_t would wrap to 0 and loop forever.
    for (int byte = 0; byte < 256; ++byte) {
        auto value = static_cast<std::uint8_t>(byte);
        std::uint8_t expected =
            byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 32) : value;
        EXPECT_EQ(upcaseAscii(value), expected) << "byte " << byte;
    }
}

}  // namespace
}  // namespace vigenere
