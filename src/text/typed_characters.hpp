#pragma once

#include <cstdint>
#include <optional>

#include "text/cp437.hpp"

namespace vigenere {

// The byte a typed character arrives as. The Hungarian letters that code page
// 437 lacks are taken as the nearest glyph of the same letter, so that each
// folds to its vowel: o and u with double acute as their circumflex forms, and
// the capitals with acute as their small forms. A glyph of a control byte is
// no character: typing it never acts as a control key.
constexpr std::optional<std::uint8_t> cp437ByteOfTypedCharacter(char32_t codePoint) {
    switch (codePoint) {
        case U'\u0150':   // Ő
        case U'\u0151':   // ő
            return 0x93;  // ô
        case U'\u0170':   // Ű
        case U'\u0171':   // ű
            return 0x96;  // û
        case U'\u00C1':   // Á
            return 0xA0;  // á
        case U'\u00CD':   // Í
            return 0xA1;  // í
        case U'\u00D3':   // Ó
            return 0xA2;  // ó
        case U'\u00DA':   // Ú
            return 0xA3;  // ú
        default:
            return cp437ByteOfGlyph(codePoint);
    }
}

}  // namespace vigenere
