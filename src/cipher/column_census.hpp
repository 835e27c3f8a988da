#pragma once

#include <array>
#include <cstdint>

#include "cipher/substitution_table.hpp"

namespace vigenere {

// What one column holds. A column decodes only when it is a permutation of A
// to Z: then each cipher letter comes from exactly one text letter.
struct ColumnCensus {
    std::array<std::uint8_t, LetterCount> letterCount{};
    int nonLetters = 0;
};

// Columns count from 0 (A).
ColumnCensus censusOf(const SubstitutionTable& table, int column);

bool isPermutation(const ColumnCensus& census);

}  // namespace vigenere
