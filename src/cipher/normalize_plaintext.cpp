#include "cipher/normalize_plaintext.hpp"

#include "text/upcase_ascii.hpp"

namespace vigenere {

namespace {

// Folding first, then one lookup decides both membership and the capital.
constexpr std::array<std::uint8_t, 256> NormalizedByte = [] {
    std::array<std::uint8_t, 256> folded{};
    for (std::size_t byte = 0; byte < folded.size(); ++byte) {
        folded[byte] = static_cast<std::uint8_t>(byte);
    }
    for (AccentFold fold : AccentFoldTable) {
        folded[fold.accented] = fold.vowel;
    }
    std::array<std::uint8_t, 256> normalized{};  // 0: the byte yields nothing
    for (std::size_t byte = 0; byte < folded.size(); ++byte) {
        if (LetterSet[folded[byte]]) {
            normalized[byte] = upcaseAscii(folded[byte]);
        }
    }
    return normalized;
}();

}  // namespace

ShortText normalizePlaintext(ShortText text) {
    ShortText result;
    for (std::uint8_t byte : text.view()) {
        if (std::uint8_t letter = NormalizedByte[byte]; letter != 0) {
            // One output byte per input position at most: this never cuts.
            result.bytes[result.length++] = letter;
        }
    }
    return result;
}

}  // namespace vigenere
