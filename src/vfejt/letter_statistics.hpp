#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cipher/substitution_table.hpp"

namespace vfejt {

// How often each letter occurs; index 0 is A.
using LetterCounts = std::array<std::uint64_t, vigenere::LetterCount>;
using LetterShares = std::array<double, vigenere::LetterCount>;

std::uint64_t totalOf(const LetterCounts& counts);

// The chance that two letters drawn from the text without putting back are the
// same: the sum of n(n-1) over N(N-1). 0 below two letters.
double indexOfCoincidence(const LetterCounts& counts);

// The same for text drawn from a language with these letter shares: the sum
// of their squares.
double coincidenceOf(const LetterShares& shares);

inline constexpr double RandomCoincidence = 1.0 / vigenere::LetterCount;

// Friedman's estimate of the key length of a periodic cipher, for a text of
// `letters` letters with index `coincidence`, when the plaintext's language
// has index `languageCoincidence`; 0 when there is none (fewer than two
// letters, or an index so low that no key length explains it).
double friedmanEstimate(double coincidence, std::uint64_t letters, double languageCoincidence);

// The letter counts of every column for every key length 1 to `maxLength`, as
// the letters stream by, in memory that does not grow with the text: counts
// by position modulo a few numbers that every length divides.
class PeriodTally {
public:
    explicit PeriodTally(int maxLength);

    // Letters counted from 0 (A).
    void add(std::span<const std::uint8_t> letterIndices);

    // Column `column` (from 0) of the text cut into rows of `length` letters.
    LetterCounts column(int length, int column) const;

    int maxLength() const { return maxLength_; }

private:
    // Small counters keep the hot tables in the cache; they are added into
    // the totals before any of them could overflow.
    struct Residues {
        int modulus;
        int position = 0;                   // of the next letter, modulo `modulus`
        std::vector<std::uint16_t> recent;  // [residue][letter], since the last fold
        std::vector<std::uint64_t> totals;  // [residue][letter], up to the last fold
        std::uint64_t lettersSinceFold = 0;
    };
    static void fold(Residues& residues);
    int maxLength_;
    std::vector<Residues> residues_;
};

// The mean index of coincidence of the columns for a key length.
double meanColumnCoincidence(const PeriodTally& tally, int length);

// Lengths whose mean column index reaches this look like the key length (a
// language's text lies at 0.064 to 0.067, random letters at 0.038).
inline constexpr double StandoutCoincidence = 0.06;

// The smallest length whose mean column index clears the mark: larger ones
// that clear it are mostly its multiples. 0 when none does.
int likelyKeyLength(const std::vector<double>& meanByLength);

// The likeliest key lengths, best first, at most `count`: the likely one, then
// the others by their mean column index, leaving out the likely one's
// multiples (they only repeat its key).
std::vector<int> likeliestLengths(const std::vector<double>& meanByLength, int count);

// Pearson's chi-squared of counts against the shares expected of them.
double chiSquared(const LetterCounts& observed, const LetterShares& expected);

struct ColumnShift {
    std::uint8_t keyLetter;  // 'A' to 'Z'
    double chiSquared;
};

// The key letter under which a column of ciphertext decodes (through the
// decoding table) to letters closest to the language's shares.
ColumnShift bestShift(const LetterCounts& cipherColumn,
                      const vigenere::SubstitutionTable& decodingTable,
                      const LetterShares& languageShares);

}  // namespace vfejt
