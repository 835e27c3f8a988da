/*
 * Builds the decoding table column by column, swapping the roles of text and cipher letter, and
 * gives up at the first column that is not a permutation.
 */
#include "vtabla/invert_table.hpp"

#include "vtabla/column_census.hpp"

namespace vtabla {

std::optional<vigenere::SubstitutionTable> invertTable(const vigenere::SubstitutionTable& table) {
    using vigenere::LetterCount;
    vigenere::SubstitutionTable inverse;
    for (int key = 0; key < LetterCount; ++key) {
        // This has to come before the writes: cipher - 'A' is a valid row only for A to Z, and a
        // repeated letter would leave another cell unset.
        if (!isPermutation(censusOf(table, key))) {
            return std::nullopt;
        }
        for (int text = 0; text < LetterCount; ++text) {
            std::uint8_t cipher = vigenere::cellAtIndex(table, text, key);
            inverse.cells[vigenere::cellIndexOf(cipher - 'A', key)] =
                static_cast<std::uint8_t>('A' + text);
        }
    }
    return inverse;
}

}  // namespace vtabla
