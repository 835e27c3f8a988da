/*
 * Embeds two model files as byte arrays and serves them as LanguageModel objects. Checks at
 * compile time on size and leading bytes stop the build when a file does not fit the offsets used
 * here. The letter counts are decoded into shares, while the cost tables stay where they are and
 * are only pointed at.
 */
#include "vfejt/language_model.hpp"

#include <cstddef>

namespace vfejt {

namespace {

// The files that data/language/make_models.py writes: "VLM1", the 26 letter
// counts (little-endian 64-bit), then the cost tables of orders 1 to 4.
constexpr std::uint8_t HungarianBytes[] = {
#include "hu.model.inc"
};
constexpr std::uint8_t EnglishBytes[] = {
#include "en.model.inc"
};

// Each offset is the end of the section before it: the counts take 8 bytes a letter, so the costs
// start at 4 + 208 = 212, with one byte per entry from there on.
constexpr std::size_t CountsOffset = 4;
constexpr std::size_t UnigramOffset = CountsOffset + 8 * AlphabetSize;
constexpr std::size_t BigramOffset = UnigramOffset + 26;
constexpr std::size_t TrigramOffset = BigramOffset + 26 * 26;
constexpr std::size_t QuadgramOffset = TrigramOffset + 26 * 26 * 26;
constexpr std::size_t ModelSize = QuadgramOffset + 26 * 26 * 26 * 26;
static_assert(sizeof HungarianBytes == ModelSize && sizeof EnglishBytes == ModelSize,
              "a model file of another layout: rerun data/language/make_models.py");

template <std::size_t Size>
constexpr bool hasMagic(const std::uint8_t (&bytes)[Size]) {
    return bytes[0] == 'V' && bytes[1] == 'L' && bytes[2] == 'M' && bytes[3] == '1';
}
static_assert(hasMagic(HungarianBytes) && hasMagic(EnglishBytes));

// The counts must not all be zero, since each is divided by their sum.
template <std::size_t Size>
constexpr std::array<double, AlphabetSize> frequenciesOf(const std::uint8_t (&bytes)[Size]) {
    std::array<double, AlphabetSize> counts{};
    double total = 0;
    for (std::size_t letter = 0; letter < counts.size(); ++letter) {
        std::uint64_t count = 0;
        for (std::size_t byte = 0; byte < 8; ++byte) {
            // Shifting gives the same value on a machine of either byte order: bytes 2, 1 and then
            // zeros make 2 + 256 = 258.
            count |= std::uint64_t{bytes[CountsOffset + 8 * letter + byte]} << (8 * byte);
        }
        counts[letter] = static_cast<double>(count);
        total += counts[letter];
    }
    for (double& count : counts) {
        count /= total;
    }
    return counts;
}

template <std::size_t Size>
LanguageModel modelOf(Language language, std::string_view code, const std::uint8_t (&bytes)[Size]) {
    // The spans refer to the static arrays, so they stay valid as long as the program runs.
    return {language,
            code,
            frequenciesOf(bytes),
            std::span<const std::uint8_t, 26>(bytes + UnigramOffset, 26),
            std::span<const std::uint8_t, 26 * 26>(bytes + BigramOffset, 26 * 26),
            std::span<const std::uint8_t, 26 * 26 * 26>(bytes + TrigramOffset, 26 * 26 * 26),
            std::span<const std::uint8_t, 26 * 26 * 26 * 26>(bytes + QuadgramOffset,
                                                             26 * 26 * 26 * 26)};
}

}  // namespace

const LanguageModel& languageModel(Language language) {
    static const LanguageModel hungarian = modelOf(Language::Hungarian, "hu", HungarianBytes);
    static const LanguageModel english = modelOf(Language::English, "en", EnglishBytes);
    return language == Language::Hungarian ? hungarian : english;
}

}  // namespace vfejt
