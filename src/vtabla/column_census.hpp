#pragma once

#include <array>
#include <cstdint>

#include "cipher/substitution_table.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// What one column holds. A column decodes only when it is a permutation of A
// to Z: then each cipher letter comes from exactly one text letter.
struct ColumnCensus {
    std::array<std::uint8_t, vigenere::LetterCount> letterCount{};
    int nonLetters = 0;
};

// Columns count from 0 (A).
ColumnCensus censusOf(const vigenere::SubstitutionTable& table, int column);

bool isPermutation(const ColumnCensus& census);

// Why the column is not a permutation, e.g. "missing FG; A in rows C and X;
// 1 cell not a letter", or "only A present; 25 cells not letters" when that
// is the shorter list.
void putColumnDefects(Writer& out, const vigenere::SubstitutionTable& table, int column);

}  // namespace vtabla
