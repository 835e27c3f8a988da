#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cipher/classic_tables.hpp"
#include "cipher/invert_table.hpp"
#include "vfejt/kasiski.hpp"
#include "vfejt/letter_statistics.hpp"

namespace vfejt {
namespace {

TEST(VfejtStatistics, IndexOfCoincidenceAndFriedman) {
    LetterCounts counts{};
    EXPECT_EQ(indexOfCoincidence(counts), 0);
    counts[0] = 2;
    counts[1] = 3;
    EXPECT_DOUBLE_EQ(indexOfCoincidence(counts), (2.0 * 1 + 3.0 * 2) / (5.0 * 4));
    LetterShares even{};
    even.fill(1.0 / 26);
    EXPECT_DOUBLE_EQ(coincidenceOf(even), RandomCoincidence);
    // A text as flat as its language: one alphabet. As flat as noise: no estimate.
    EXPECT_NEAR(friedmanEstimate(0.066, 100000, 0.066), 1.0, 0.01);
    EXPECT_EQ(friedmanEstimate(0.0, 1, 0.066), 0);
    // Half-way between noise and language, in a long text, is two alphabets.
    EXPECT_NEAR(friedmanEstimate((0.066 + RandomCoincidence) / 2, 1000000, 0.066), 2.0, 0.01);
}

// The counts by residue give each column of each length exactly, whatever
// modulus serves the length (5040 and the primes up to 20; many up to 100),
// also past the range of the small counters (modulo 2 they fold every
// 131070 letters).
TEST(VfejtStatistics, PeriodTallyColumnsAreTheColumns) {
    struct Size {
        int maxLength;
        std::size_t letters;
        std::size_t batch;
        unsigned otherOneIn;  // a letter other than A one time in this many; 0: never
    };
    // A batch of a whole read block of A holds more letters than a small
    // counter takes when the only modulus is 1.
    for (Size size : {Size{2, 300007, 16384, 4}, Size{20, 20011, 16384, 4},
                      Size{100, 20011, 16384, 4}, Size{1, 200003, 65536, 0}}) {
        std::mt19937 random(9);
        std::vector<std::uint8_t> letters(size.letters);
        for (std::uint8_t& letter : letters) {
            // Mostly A: the counters of A fill first.
            bool other = size.otherOneIn != 0 && random() % size.otherOneIn == 0;
            letter = static_cast<std::uint8_t>(other ? random() % 26 : 0);
        }
        PeriodTally tally(size.maxLength);
        std::span<const std::uint8_t> all(letters);
        for (std::size_t at = 0; at < all.size(); at += size.batch) {  // as they come
            tally.add(all.subspan(at, std::min(size.batch, all.size() - at)));
        }
        for (int length = 1; length <= size.maxLength; ++length) {
            for (int column = 0; column < length; ++column) {
                LetterCounts expected{};
                for (std::size_t i = static_cast<std::size_t>(column); i < letters.size();
                     i += static_cast<std::size_t>(length)) {
                    ++expected[letters[i]];
                }
                ASSERT_EQ(tally.column(length, column), expected)
                    << "length " << length << ", column " << column << " of " << size.maxLength;
            }
        }
    }
}

TEST(VfejtStatistics, TheSmallestStandoutLengthIsTheLikelyOne) {
    //                                 1      2      3      4      5      6
    std::vector<double> means = {0.041, 0.043, 0.066, 0.042, 0.041, 0.069};
    EXPECT_EQ(likelyKeyLength(means), 3);
    EXPECT_EQ(likeliestLengths(means, 3), (std::vector<int>{3, 2, 4}));
    std::vector<double> flat = {0.041, 0.045, 0.043};
    EXPECT_EQ(likelyKeyLength(flat), 0);
    EXPECT_EQ(likeliestLengths(flat, 2), (std::vector<int>{2, 3}));
}

// A column shifted by a key letter comes back under that letter, through the
// decoding table of the recta and of Beaufort alike.
TEST(VfejtStatistics, BestShiftFindsTheKeyLetterThroughTheTable) {
    LetterShares shares{};
    double total = 0;
    for (std::size_t letter = 0; letter < shares.size(); ++letter) {
        shares[letter] = 1.0 + static_cast<double>((letter * 7) % 26);
        total += shares[letter];
    }
    for (double& share : shares) {
        share /= total;
    }
    for (const vigenere::SubstitutionTable& table :
         {vigenere::rectaTable(), vigenere::beaufortTable()}) {
        vigenere::SubstitutionTable decoding = *vigenere::invertTable(table);
        for (int key = 0; key < 26; ++key) {
            LetterCounts cipher{};
            for (int plain = 0; plain < 26; ++plain) {
                std::uint8_t c = vigenere::cellAtIndex(table, plain, key);
                cipher[static_cast<std::size_t>(c - 'A')] =
                    static_cast<std::uint64_t>(shares[static_cast<std::size_t>(plain)] * 10000);
            }
            ColumnShift shift = bestShift(cipher, decoding, shares);
            EXPECT_EQ(shift.keyLetter, 'A' + key);
            EXPECT_LT(shift.chiSquared, 1.0);
        }
    }
}

std::vector<std::uint8_t> lettersOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(VfejtKasiski, RepeatsTheirDistancesAndSharedFactors) {
    // KQZXW at 3, 17 and 38 (distances 14, 21: factor 7); its middle QZX
    // recurs once more on its own at 50, where it is a repeat of three. The
    // letters between share no three with anything.
    std::string text =
        "AB"
        "KQZXW"
        "CDEFGHIJL"
        "KQZXW"
        "MNOPRSTUVYBADGJM"
        "KQZXW"
        "HLNRTVB"
        "QZX"
        "OP";
    KasiskiFindings found = examineRepeats(lettersOf(text), 20);
    ASSERT_EQ(found.repeats.size(), 2u);
    const Repeat& longest = found.repeats.front();
    EXPECT_EQ(longest.letters, "KQZXW");
    EXPECT_EQ(longest.positions, (std::vector<std::uint64_t>{3, 17, 38}));
    EXPECT_EQ(longest.distances, (std::vector<std::uint64_t>{14, 21}));
    EXPECT_EQ(longest.sharedFactors, (std::vector<int>{7}));
    EXPECT_EQ(found.repeats[1].letters, "QZX");
    EXPECT_EQ(found.repeats[1].positions, (std::vector<std::uint64_t>{39, 50}));
    // Each triple of KQZXW: 14 and 21; QZX also 11.
    EXPECT_EQ(found.distanceCount, 7u);
    EXPECT_EQ(found.factorCounts[7], 6u);
    EXPECT_EQ(found.factorCounts[14], 3u);
    EXPECT_EQ(found.factorCounts[11], 1u);
    EXPECT_EQ(found.mostSharedFactor, 7);
    EXPECT_TRUE(examineRepeats(lettersOf("ABCAB"), 20).repeats.empty());
}

}  // namespace
}  // namespace vfejt
