/*
 * Condenses the letters of a text into the figures that the reports print. LetterGatherer::add
 * takes the letters in blocks and keeps counts by key length and column, plus a capped copy of the
 * start. analysisOf belongs after the last block: it measures the whole text, compares key
 * lengths, looks for repeats, and last guesses a key for the likeliest lengths by fitting their
 * columns to each language. The substitution table matters only to that last step.
 */
#include "vfejt/analysis.hpp"

#include "cipher/invert_table.hpp"

namespace vfejt {

namespace {

LetterShares sharesOf(Language language) {
    LetterShares shares{};
    const LanguageModel& model = languageModel(language);
    for (std::size_t letter = 0; letter < shares.size(); ++letter) {
        shares[letter] = model.letterFrequency[letter];
    }
    return shares;
}

}  // namespace

// Blocks may be of any size. Once `start` holds KasiskiLetters entries, only the tally goes on
// growing.
void LetterGatherer::add(std::span<const std::uint8_t> letterIndices) {
    period.add(letterIndices);
    for (std::size_t i = 0; i < letterIndices.size() && start.size() < KasiskiLetters; ++i) {
        start.push_back(static_cast<std::uint8_t>('A' + letterIndices[i]));
    }
}

Analysis analysisOf(const LetterGatherer& gathered, const vigenere::SubstitutionTable& table) {
    Analysis analysis;
    analysis.counts = gathered.period.column(1, 0);
    analysis.letters = totalOf(analysis.counts);
    analysis.coincidence = indexOfCoincidence(analysis.counts);
    for (Language language : AllLanguages) {
        double coincidence = coincidenceOf(sharesOf(language));
        analysis.languages.push_back(
            {language, coincidence,
             friedmanEstimate(analysis.coincidence, analysis.letters, coincidence)});
    }
    int maxLength = gathered.period.maxLength();
    for (int length = 1; length <= maxLength; ++length) {
        analysis.meanByLength.push_back(meanColumnCoincidence(gathered.period, length));
    }
    analysis.likelyLength = likelyKeyLength(analysis.meanByLength);
    analysis.kasiskiLetters = gathered.start.size();
    analysis.kasiski = examineRepeats(gathered.start, maxLength);

    std::optional<vigenere::SubstitutionTable> decoding = vigenere::invertTable(table);
    // Set before the early return, so that a table that allows no key can be told from a text
    // without letters: both leave `keys` empty.
    analysis.decodable = decoding.has_value();
    if (!decoding || analysis.letters == 0) {
        return analysis;
    }
    for (int length : likeliestLengths(analysis.meanByLength, KeyGuessLengths)) {
        LengthGuess guess{length, {}};
        for (Language language : AllLanguages) {
            LetterShares shares = sharesOf(language);
            KeyGuess key{language, {}, {}};
            for (int column = 0; column < length; ++column) {
                LetterCounts letters = gathered.period.column(length, column);
                if (totalOf(letters) == 0) {
                    // Both vectors grow by one entry per column, so that entry i of each belongs
                    // to column i. A text of 3 letters leaves columns 3 and 4 of length 5 empty.
                    key.key.push_back(UnknownKeyLetter);
                    key.chiSquared.push_back(std::nullopt);
                    continue;
                }
                ColumnShift shift = bestShift(letters, *decoding, shares);
                key.key.push_back(static_cast<char>(shift.keyLetter));
                key.chiSquared.push_back(shift.chiSquared);
            }
            guess.byLanguage.push_back(std::move(key));
        }
        analysis.keys.push_back(std::move(guess));
    }
    return analysis;
}

}  // namespace vfejt
