#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cipher/substitution_table.hpp"
#include "vtabla/output.hpp"

namespace vtabla {

// Tables as values: the classical ones made, one inverted, one written out.
// Rows and columns count from 0 (A); the row is the text letter p, the column
// the key letter k, as in the program.

// (p + k) mod 26: the tabula recta, the table that ships as vtabla.dat.
vigenere::SubstitutionTable rectaTable();

// (k - p) mod 26. Decoding uses the same table, so it is its own inverse.
vigenere::SubstitutionTable beaufortTable();

// (p - k) mod 26: decodes what the tabula recta encodes, and the other way round.
vigenere::SubstitutionTable variantBeaufortTable();

// What one column holds. A column decodes only when it is a permutation of A
// to Z: then each cipher letter comes from exactly one text letter.
struct ColumnCensus {
    std::array<std::uint8_t, vigenere::LetterCount> letterCount{};
    int nonLetters = 0;
};

ColumnCensus censusOf(const vigenere::SubstitutionTable& table, int column);

bool isPermutation(const ColumnCensus& census);

// The decoding table: cell [c, k] holds the letter p for which cell [p, k] of
// the given table is c. With it the program turns the ciphertext, typed as
// the text, back into the normalized plaintext under the same key. Only a
// table whose every column is a permutation of A to Z has one.
std::optional<vigenere::SubstitutionTable> invertTable(const vigenere::SubstitutionTable& table);

// Why the column is not a permutation, e.g. "missing F and G; A in rows C and
// X; 1 cell not a letter", or "only A present; 25 cells not letters" when that
// is the shorter list.
void putColumnDefects(Writer& out, const vigenere::SubstitutionTable& table, int column);

// The table as a table file: row A to Z, one line each, 26 bytes and CR LF.
// The loader takes any 26 bytes of a row as they are and then skips to the
// line end, so this layout loads back into the same cells whatever they hold.
void putTableFile(Writer& out, const vigenere::SubstitutionTable& table);

// The table as the program will use it: a header of key letters, then one
// line per text letter, every cell shown as its code page 437 glyph in UTF-8
// (control bytes included), so that a stray CR or 0x1A is visible.
void putGrid(Writer& out, std::string_view fileName, const vigenere::SubstitutionTable& table);

}  // namespace vtabla
