#include "cipher/encode_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher/normalize_plaintext.hpp"
#include "test_files.hpp"

namespace vigenere {
namespace {

using testing::tableOf;

// The table the repository ships: row r holds the letters (r + c) mod 26.
const SubstitutionTable Recta = tableOf([](int r, int c) { return 'A' + (r + c) % 26; });

// The plaintext goes in as given, not normalized first, so these tests also cover the encoder's
// own handling of case, spaces and accents.
std::string encoded(const std::string& plaintext, const std::string& key,
                    const SubstitutionTable& table = Recta) {
    ShortText out = encodeText(shortTextFrom(plaintext), shortTextFrom(key), table);
    return std::string(out.view().begin(), out.view().end());
}

// Published examples of the classical cipher:
// - ATTACKATDAWN under LEMON: the worked example of the Wikipedia article
//   "Vigenère cipher" (also in most textbook treatments of the cipher);
// - "attacking tonight" under OCULORHINOLARINGOLOGY: the same article's
//   example of a key longer than the text.
TEST(EncodeKnownAnswers, ClassicalVigenereWithTheShippedTable) {
    // First letters traced: A (0) + L (11) gives L, and T (19) + E (4) = 23 gives X.
    EXPECT_EQ(encoded("ATTACKATDAWN", "LEMON"), "LXFOPVEFRNHR");
    EXPECT_EQ(encoded("attack at dawn", "LEMON"), "LXFOPVEFRNHR");
    EXPECT_EQ(encoded("attacking tonight", "OCULORHINOLARINGOLOGY"), "OVNLQBPVTHZNZOUZ");
}

TEST(EncodeProperty, EachLetterIsTextPlusKeyModulo26) {
    // The fixed seed repeats the same sequence of engine values on each run, so a failure can be
    // reproduced.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 2000; ++round) {
        std::string plaintext;
        // Gives 6 to 240 arbitrary bytes, which stays below the 255 of the full-text test; the key
        // gets 1 to 40 letters.
        for (int i = length(random) * 6; i > 0; --i) {
            plaintext += static_cast<char>(byte(random));
        }
        std::string key;
        for (int i = length(random); i > 0; --i) {
            key += static_cast<char>('A' + letter(random));
        }
        // Normalized separately to learn which letters the encoder should see: `j` counts these
        // letters, not the bytes of the raw plaintext.
        ShortText text = normalizePlaintext(shortTextFrom(plaintext));
        std::string cipher = encoded(plaintext, key);
        ASSERT_EQ(cipher.size(), text.length);
        for (std::size_t j = 0; j < cipher.size(); ++j) {
            int p = text.bytes[j] - 'A';
            int k = key[j % key.size()] - 'A';
            ASSERT_EQ(cipher[j], 'A' + (p + k) % 26) << "round " << round << " position " << j;
        }
    }
}

TEST(EncodeTable, TheRowIsTheTextLetterAndTheColumnTheKeyLetter) {
    // Each table ignores one coordinate, so a swap of row and column would show: the first returns
    // the text itself, the second the repeated key.
    SubstitutionTable byRow = tableOf([](int r, int) { return 'A' + r; });
    SubstitutionTable byColumn = tableOf([](int, int c) { return 'A' + c; });
    EXPECT_EQ(encoded("BRAVO", "ZQ", byRow), "BRAVO");
    EXPECT_EQ(encoded("BRAVO", "ZQ", byColumn), "ZQZQZ");
}

TEST(EncodeTable, ACellThatIsNoLetterReachesTheCiphertextUnchanged) {
    SubstitutionTable odd = Recta;
    odd.cells[cellIndexOfLetters('A', 'A')] = 0x00;
    odd.cells[cellIndexOfLetters('B', 'A')] = 0x0D;
    odd.cells[cellIndexOfLetters('C', 'A')] = 0xFF;
    EXPECT_EQ(encoded("abcd", "A", odd), std::string("\x00\x0D\xFF"
                                                     "D",
                                                     4));
}

TEST(EncodeKey, RepeatsAShortKeyAndUsesOnlyAsMuchOfALongOne) {
    EXPECT_EQ(encoded("AAAAAAA", "BCD"), "BCDBCDB");
    EXPECT_EQ(encoded("AAA", "BCDEFGHIJ"), "BCD");
    EXPECT_EQ(encoded("HELLO", "B"), "IFMMP");  // one key letter: a simple shift
}

TEST(EncodeKey, OnlyTextLettersUseUpKeyLettersAndAFoldedAccentCountsAsOne) {
    // The space, digits and ä take no key letter; é folds to E and takes one.
    EXPECT_EQ(encoded("A A1\x84"
                      "A",
                      "BC"),
              "BCB");
    // E (4) + B (1) = 5 gives F, then A + C gives C.
    EXPECT_EQ(encoded("\x82"
                      "A",
                      "BC"),
              "FC");
}

TEST(EncodeKey, TheKeyStreamIsMadeOfTheKeysLetters) {
    // Spaces and other bytes in the key use up no position; ö counts as O.
    EXPECT_EQ(encoded("ATTACKATDAWN", "le mon"), "LXFOPVEFRNHR");
    EXPECT_EQ(encoded("ATTACKATDAWN", "L-E 1M.O?N"), "LXFOPVEFRNHR");
    // A is row 0, so the ciphertext shows the key stream itself.
    EXPECT_EQ(encoded("AAA", "\x94"), "OOO");
    EXPECT_EQ(encoded("attack", "lemon"), encoded("attack", "LEMON"));
}

TEST(EncodeKey, AKeyWithoutLettersEncodesNothing) {
    // The text has letters here, so the empty result comes from the key alone; the key has nothing
    // to repeat.
    for (const char* key : {"", "123", "   ", "\x84\x87!", "\x01\x1A"}) {
        EXPECT_EQ(encoded("ATTACK", key), "") << "key " << key;
    }
}

TEST(EncodeText, ATextWithoutLettersGivesAnEmptyCiphertextWhateverTheKey) {
    EXPECT_EQ(encoded("", ""), "");
    EXPECT_EQ(encoded("123 !?", ""), "");
    EXPECT_EQ(encoded("123 !?", "LEMON"), "");
}

TEST(EncodeText, AFullTextGivesAFullCiphertext) {
    std::string text(255, 'z');
    std::string cipher = encoded(text, "B");
    // Z (25) + B (1) = 26 wraps around to A, at the full length of 255.
    EXPECT_EQ(cipher, std::string(255, 'A'));
}

// Calls the key stream directly, without the encoder's filtering. Seven bytes from ABC are two
// whole rounds and one more letter; a count below the key length cuts it short. The empty key is
// paired only with a count of 0.
TEST(BuildKeyStream, RepeatsTheKeyFromItsFirstByteToExactlyCountBytes) {
    auto stream = [](const char* key, std::int16_t count) {
        ShortText out = buildKeyStream(shortTextFrom(key), count);
        return std::string(out.view().begin(), out.view().end());
    };
    EXPECT_EQ(stream("ABC", 7), "ABCABCA");
    EXPECT_EQ(stream("ABC", 2), "AB");
    EXPECT_EQ(stream("", 0), "");
    EXPECT_EQ(stream("ABC", 0), "");
    EXPECT_EQ(stream("A", 255).size(), 255u);
}

}  // namespace
}  // namespace vigenere
