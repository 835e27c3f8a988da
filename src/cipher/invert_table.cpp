/*
 * Builds the decoding table column by column, giving up at the first column that is no
 * permutation.
 */
#include "cipher/invert_table.hpp"

#include "cipher/column_census.hpp"

namespace vigenere {

std::optional<SubstitutionTable> invertTable(const SubstitutionTable& table) {
    SubstitutionTable inverse;
    for (int key = 0; key < LetterCount; ++key) {
        if (!isPermutation(censusOf(table, key))) {
            return std::nullopt;
        }
        for (int text = 0; text < LetterCount; ++text) {
            std::uint8_t cipher = cellAtIndex(table, text, key);
            // The census has shown the byte to be a capital, so the row is 0 to 25: 'F' at [2, 3]
            // puts 'C' at [5, 3].
            inverse.cells[cellIndexOf(cipher - 'A', key)] = static_cast<std::uint8_t>('A' + text);
        }
    }
    return inverse;
}

}  // namespace vigenere
