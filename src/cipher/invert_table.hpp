#pragma once

#include <optional>

#include "cipher/substitution_table.hpp"

namespace vigenere {

// The decoding table: cell [c, k] holds the letter p for which cell [p, k] of
// the given table is c. With it the program turns the ciphertext, typed as
// the text, back into the normalized plaintext under the same key. Only a
// table whose every column is a permutation of A to Z has one.
std::optional<SubstitutionTable> invertTable(const SubstitutionTable& table);

}  // namespace vigenere
