#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cipher/substitution_table.hpp"
#include "vfejt/kasiski.hpp"
#include "vfejt/language_model.hpp"
#include "vfejt/letter_statistics.hpp"

namespace vfejt {

// Kasiski looks at the start of a long text only: repeats matter on short
// ciphertexts, and the rest of the analysis keeps counts, not the text.
inline constexpr std::size_t KasiskiLetters = 50'000;

// How many of the likeliest key lengths get a key by chi-squared.
inline constexpr int KeyGuessLengths = 3;

struct LanguageFigures {
    Language language;
    double coincidence;  // of the language's text
    double friedman;     // the key length estimate for this language; 0: none
};

// The key letter of a column without letters (a key longer than the text):
// no shift fits it better than another.
inline constexpr char UnknownKeyLetter = '?';

struct KeyGuess {
    Language language;
    std::string key;  // UnknownKeyLetter for a column without letters
    // Of each column under its key letter; none for a column without letters.
    std::vector<std::optional<double>> chiSquared;
};

struct LengthGuess {
    int length;
    std::vector<KeyGuess> byLanguage;
};

struct Analysis {
    LetterCounts counts{};
    std::uint64_t letters = 0;
    double coincidence = 0;
    std::vector<LanguageFigures> languages;
    std::vector<double> meanByLength;  // [length - 1]
    int likelyLength = 0;              // 0: no length clears the mark
    std::uint64_t kasiskiLetters = 0;  // how many letters Kasiski looked at
    KasiskiFindings kasiski;
    bool decodable = true;  // whether the table's columns allow the shifts
    std::vector<LengthGuess> keys;
};

// Gathers the letters as they stream by (letters counted from 0, A).
struct LetterGatherer {
    explicit LetterGatherer(int maxLength) : period(maxLength) {}

    void add(std::span<const std::uint8_t> letterIndices);

    PeriodTally period;               // its one column of length 1 is the letter counts
    std::vector<std::uint8_t> start;  // the first KasiskiLetters letters, as capitals
};

Analysis analysisOf(const LetterGatherer& gathered, const vigenere::SubstitutionTable& table);

}  // namespace vfejt
