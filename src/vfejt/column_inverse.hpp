#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "cipher/substitution_table.hpp"
#include "vfejt/language_model.hpp"

namespace vfejt {

// For each key letter, the plaintext letter of each ciphertext letter (all as
// 0..25): the program's decoding table, arranged for the solver.
struct ColumnInverse {
    std::array<std::array<std::uint8_t, AlphabetSize>, AlphabetSize> plainOf{};  // [key][cipher]
};

// Empty when a column is not a permutation of A..Z: such a table cannot decode.
std::optional<ColumnInverse> invertColumns(const vigenere::SubstitutionTable& table);

}  // namespace vfejt
