#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/normalize_plaintext.hpp"
#include "text/typed_characters.hpp"

namespace vfejt {

// The letter a character of a text counts as: the byte the program takes it as
// when it is typed, through the program's fold; 0 for no letter.
constexpr std::uint8_t letterOfCharacter(char32_t codePoint) {
    return vigenere::normalizedLetterOf(vigenere::cp437ByteOfTypedCharacter(codePoint).value_or(0));
}

// The same, looked up, for the characters of one and two UTF-8 bytes, where
// every letter of the program lies; the rest are rare enough to be looked for.
// Made when the tool starts (a fraction of a millisecond): as a constant it
// would pass some compilers' limit of steps.
inline constexpr std::size_t TabledCharacters = 0x800;
inline const std::array<std::uint8_t, TabledCharacters> LetterOfTabledCharacter = [] {
    std::array<std::uint8_t, TabledCharacters> letters{};
    for (std::size_t codePoint = 0; codePoint < letters.size(); ++codePoint) {
        letters[codePoint] = letterOfCharacter(static_cast<char32_t>(codePoint));
    }
    return letters;
}();

inline std::uint8_t letterOf(char32_t codePoint) {
    return codePoint < TabledCharacters ? LetterOfTabledCharacter[codePoint]
                                        : letterOfCharacter(codePoint);
}

}  // namespace vfejt
