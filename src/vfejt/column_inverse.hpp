#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "cipher/substitution_table.hpp"
#include "vfejt/language_model.hpp"

namespace vfejt {

// For each key letter, the plaintext letter of each ciphertext letter (all as
// 0..25): the inverse of the table's column of that key letter.
struct ColumnInverse {
    std::array<std::array<std::uint8_t, AlphabetSize>, AlphabetSize> plainOf{};  // [key][cipher]
};

// Empty when a column is not a permutation of A..Z: such a table cannot decode.
std::optional<ColumnInverse> invertColumns(const vigenere::SubstitutionTable& table);

// The tabula recta, whose column k shifts every letter by k.
vigenere::SubstitutionTable tabulaRecta();

}  // namespace vfejt
