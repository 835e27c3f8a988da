#pragma once

#include <array>
#include <cstdint>

#include "text/short_text.hpp"
#include "text/upcase_ascii.hpp"

namespace vigenere {

// The 52 ASCII letters; no byte from 0x80 up.
inline constexpr std::array<bool, 256> LetterSet = [] {
    std::array<bool, 256> set{};
    for (int byte = 'A'; byte <= 'Z'; ++byte) {
        set[static_cast<std::size_t>(byte)] = true;
        set[static_cast<std::size_t>(byte + 0x20)] = true;
    }
    return set;
}();

struct AccentFold {
    std::uint8_t accented;  // a code page 437 byte
    std::uint8_t vowel;     // the lower-case ASCII vowel it folds to
};

// The accented vowels of Hungarian (and Å) in code page 437. Every other byte
// from 0x80 up (ä, Ä, ç, ñ, ß, the box drawing) is no letter and is dropped.
inline constexpr std::array<AccentFold, 13> AccentFoldTable = {{
    {0x81, 'u'},  // ü
    {0x82, 'e'},  // é
    {0x8F, 'a'},  // Å
    {0x90, 'e'},  // É
    {0x93, 'o'},  // ô, also typed as ő
    {0x94, 'o'},  // ö
    {0x96, 'u'},  // û, also typed as ű
    {0x99, 'o'},  // Ö
    {0x9A, 'u'},  // Ü
    {0xA0, 'a'},  // á
    {0xA1, 'i'},  // í
    {0xA2, 'o'},  // ó
    {0xA3, 'u'},  // ú
}};

// The fold of one byte, the whole rule of normalization: the capital A to Z
// it yields, or 0 when it yields nothing. Each accented vowel becomes its
// vowel, every byte that is then not an ASCII letter is dropped, and the
// letters are upper-cased. Folding first, then one lookup decides both
// membership and the capital.
inline constexpr std::array<std::uint8_t, 256> NormalizedByte = [] {
    std::array<std::uint8_t, 256> folded{};
    for (std::size_t byte = 0; byte < folded.size(); ++byte) {
        folded[byte] = static_cast<std::uint8_t>(byte);
    }
    for (AccentFold fold : AccentFoldTable) {
        folded[fold.accented] = fold.vowel;
    }
    std::array<std::uint8_t, 256> normalized{};
    for (std::size_t byte = 0; byte < folded.size(); ++byte) {
        if (LetterSet[folded[byte]]) {
            normalized[byte] = upcaseAscii(folded[byte]);
        }
    }
    return normalized;
}();

constexpr std::uint8_t normalizedLetterOf(std::uint8_t byte) { return NormalizedByte[byte]; }

// The text folded and reduced to the capitals A to Z, in input order, each
// byte through normalizedLetterOf. Texts of any length go through the same
// fold a byte at a time.
ShortText normalizePlaintext(ShortText text);

}  // namespace vigenere
