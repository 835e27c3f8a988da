#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vfejt {

inline constexpr int AlphabetSize = 26;

enum class Language : std::uint8_t { Hungarian, English };
inline constexpr std::array<Language, 2> AllLanguages = {Language::Hungarian, Language::English};

// The letter statistics of one language, derived from running text folded to
// A-Z exactly as the program folds (data/language/README.md says from what).
// Costs are -ln P in sixteenths of a nat (CostUnit), capped at 255, so a
// text's cost is a sum of small integers: P of a letter given the letters
// before it, from none (unigram) up to three (quadgram).
struct LanguageModel {
    Language language;
    std::string_view code;                             // "hu", "en"
    std::array<double, AlphabetSize> letterFrequency;  // sums to 1, index 0 = 'A'
    std::span<const std::uint8_t, 26> unigramCost;
    std::span<const std::uint8_t, 26 * 26> bigramCost;        // [previous][letter]
    std::span<const std::uint8_t, 26 * 26 * 26> trigramCost;  // [a][b][letter]
    std::span<const std::uint8_t, 26 * 26 * 26 * 26> quadgramCost;
};

inline constexpr double CostUnit = 1.0 / 16;  // nats per unit of a stored cost

const LanguageModel& languageModel(Language language);

}  // namespace vfejt
