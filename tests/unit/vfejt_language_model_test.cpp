#include "vfejt/language_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cipher/normalize_plaintext.hpp"
#include "text/typed_characters.hpp"

namespace vfejt {
namespace {

// The letter the program keeps of one typed character, or 0 for none.
char programLetterOf(char32_t codePoint) {
    std::optional<std::uint8_t> byte = vigenere::cp437ByteOfTypedCharacter(codePoint);
    if (!byte) {
        return 0;
    }
    vigenere::ShortText text;
    text.bytes[0] = *byte;
    text.length = 1;
    vigenere::ShortText folded = vigenere::normalizePlaintext(text);
    return folded.length == 1 ? static_cast<char>(folded.bytes[0]) : 0;
}

// The corpus script folds as the program does: over the whole Basic
// Multilingual Plane, the same code points yield the same letters.
TEST(LanguageData, CorpusFoldIsTheProgramsFold) {
    std::ifstream listing(VFEJT_FOLD_LISTING);
    ASSERT_TRUE(listing) << VFEJT_FOLD_LISTING;
    std::map<char32_t, char> scriptFold;
    std::string line;
    while (std::getline(listing, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        unsigned long codePoint = 0;
        char letter = 0;
        fields >> std::hex >> codePoint >> letter;
        scriptFold[static_cast<char32_t>(codePoint)] = letter;
    }
    ASSERT_GE(scriptFold.size(), 52u + 13u);
    for (char32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
        auto found = scriptFold.find(codePoint);
        char expected = found == scriptFold.end() ? 0 : found->second;
        ASSERT_EQ(programLetterOf(codePoint), expected) << "U+" << std::hex << unsigned(codePoint);
    }
}

// Every conditional distribution of the tables sums to one (up to the
// rounding of the stored costs): the layout is read as it was written.
TEST(LanguageData, TablesAreDistributions) {
    for (Language language : AllLanguages) {
        const LanguageModel& model = languageModel(language);
        double total = 0;
        for (double f : model.letterFrequency) {
            total += f;
        }
        EXPECT_NEAR(total, 1.0, 1e-9);
        auto massOf = [](auto table, std::size_t row) {
            double mass = 0;
            for (std::size_t letter = 0; letter < 26; ++letter) {
                mass += std::exp(-CostUnit * table[row * 26 + letter]);
            }
            return mass;
        };
        EXPECT_NEAR(massOf(model.unigramCost, 0), 1.0, 0.05);
        for (std::size_t row :
             {0u, 4u * 26 + 18, 19u * 676 + 7 * 26 + 4, 25u * 676 + 25 * 26 + 25}) {
            EXPECT_NEAR(massOf(model.quadgramCost, row), 1.0, 0.08) << model.code << row;
        }
        EXPECT_NEAR(massOf(model.trigramCost, 19 * 26 + 7), 1.0, 0.05);
        EXPECT_NEAR(massOf(model.bigramCost, 16), 1.0, 0.08);
    }
}

// Known traits of the languages: TH leads English, SZ is common in Hungarian
// and rare in English, K and Z are far more frequent in Hungarian.
TEST(LanguageData, LanguagesDiffer) {
    const LanguageModel& hu = languageModel(Language::Hungarian);
    const LanguageModel& en = languageModel(Language::English);
    auto bigram = [](const LanguageModel& m, char a, char b) {
        return m.bigramCost[static_cast<std::size_t>((a - 'A') * 26 + (b - 'A'))];
    };
    EXPECT_LT(bigram(en, 'T', 'H'), bigram(hu, 'T', 'H'));
    EXPECT_LT(bigram(hu, 'S', 'Z'), bigram(en, 'S', 'Z'));
    EXPECT_GT(hu.letterFrequency['Z' - 'A'], 4 * en.letterFrequency['Z' - 'A']);
    EXPECT_GT(hu.letterFrequency['K' - 'A'], 2 * en.letterFrequency['K' - 'A']);
    EXPECT_GT(en.letterFrequency['H' - 'A'], 2 * hu.letterFrequency['H' - 'A']);
}

}  // namespace
}  // namespace vfejt
