#include "cipher/normalize_plaintext.hpp"

namespace vigenere {

ShortText normalizePlaintext(ShortText text) {
    ShortText result;
    for (std::uint8_t byte : text.view()) {
        if (std::uint8_t letter = normalizedLetterOf(byte); letter != 0) {
            // One output byte per input position at most: this never cuts.
            result.bytes[result.length++] = letter;
        }
    }
    return result;
}

}  // namespace vigenere
