#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "vfejt/column_inverse.hpp"
#include "vfejt/language_model.hpp"
#include "vfejt/word_keys.hpp"
#include "vfejt/word_model.hpp"

namespace vfejt {

// How hard the search tries and how it weighs a key's length. The defaults
// were tuned with models built without a dev part of the training text, on
// that dev part (data/language/README.md); never on the held-out part.
struct SearchSettings {
    // Nats charged per letter of a key that is not from the word list (a
    // longer key fits a short text better by chance alone).
    double penaltyPerKeyLetter = 1.5 * std::log(26.0);
    // Nats charged for a key from the word list, beyond ln(list size).
    double wordKeyPenalty = 2.0;
    int perturbedSeeds = 16;         // the lengths (with language) likeliest from their seeds ...
    int perturbationsPerLength = 8;  // ... get this many climbs from a changed best key
    int intensifiedLengths = 4;      // the most promising lengths (with language) ...
    int intensifiedPerturbations = 60;  // ... get this many more
    // Word keys decrypted and scored in full, the best under the letter-pair model.
    std::size_t wordKeysScoredInFull = 64;
    // The best keys under the letter model are scored again on the words
    // their decryptions read as (textCostInWords), which tells apart texts
    // that the letters alone hardly do; this many, or the candidates asked
    // for if more.
    std::size_t rescoredInWords = 8;
    // The best of those then climb, a key letter at a time, on that score.
    std::size_t climbedInWords = 2;
    std::size_t lettersTriedInWords = 3;  // at each key position, the likeliest by the letters
    std::size_t climbedBelowLettersPerKeyLetter = 12;  // longer texts are left as they are
    // Nats charged for each letter outside a known word, beyond its letter cost.
    double unknownLetterCharge = 1.0;
};

struct CrackRequest {
    std::span<const std::uint8_t> ciphertext;  // letters 0..25
    const ColumnInverse* columns = nullptr;
    std::vector<Language> languages{AllLanguages.begin(), AllLanguages.end()};
    int maxLength = 20;
    std::size_t candidates = 6;  // the best and its runners-up
    std::uint64_t seed = 1;
    const WordKeys* words = nullptr;
    SearchSettings settings{};
};

struct KeyCandidate {
    std::vector<std::uint8_t> key;  // letters 0..25, its shortest period
    Language language = Language::Hungarian;
    double logLikelihood = 0;  // nats, of the decryption under the language's model
    double score = 0;          // logLikelihood less the key's penalty: higher is better
    bool fromWordList = false;
};

// The most likely keys, best first, at most request.candidates, no key twice.
// The same request always gives the same answer.
std::vector<KeyCandidate> crackCiphertext(const CrackRequest& request);

// Letters 0..25 of the plaintext under a key (the key runs on from position 0).
std::vector<std::uint8_t> decryptLetters(std::span<const std::uint8_t> ciphertext,
                                         std::span<const std::uint8_t> key,
                                         const ColumnInverse& columns);

// The cost (in CostUnit) of letters under a model: the sum over the letters
// of -ln P(letter | up to three letters before).
long textCost(std::span<const std::uint8_t> letters, const LanguageModel& model);

// The cost (in CostUnit) of letters read as words where they can be: the
// cheapest split of them into known words (each at its word cost) and single
// letters (each at its cost under the letter model, plus unknownCharge).
long textCostInWords(std::span<const std::uint8_t> letters, const LanguageModel& model,
                     const WordModel& words, long unknownCharge);

}  // namespace vfejt
