#pragma once

#include <array>
#include <cstdint>

#include "text/cp437.hpp"

namespace vigenere {

// A terminal charset of one byte per character, as two tables built once at
// start: what the screen is sent for each code page 437 byte, and what each
// byte the keyboard sends arrives as.
struct SingleByteCharset {
    // The byte that shows each code page 437 byte's glyph: the glyph itself,
    // else the Hungarian letter it stands in for, else a transliteration
    // (of a letter and its marks, the letter), else '?'. Never a control byte.
    std::array<std::uint8_t, 256> glyphBytes{};
    // The code page 437 byte a typed byte becomes, as a typed character would
    // (0x20 and up); NoTypedCharacter for a byte that is no such character.
    // Bytes below 0x80 are the keyboard's ASCII and are decoded as such.
    std::array<std::uint8_t, 256> typedBytes{};
    // The byte that shows each letter of HungarianStandIns in a text of the
    // program's own: the letter itself where the charset has it (ő in
    // Latin-2, which also has ô), else its stand-in's glyph byte.
    std::array<std::uint8_t, HungarianStandIns.size()> standInLetterBytes{};
};

inline constexpr std::uint8_t NoTypedCharacter = 0x00;

// The charset the console writes and reads in: nothing for UTF-8, which is
// also what it is until one is chosen. Chosen once, before the console opens.
const SingleByteCharset* singleByteTerminalCharset();
void useSingleByteCharset(const SingleByteCharset& charset);
void useUtf8Charset();

}  // namespace vigenere
