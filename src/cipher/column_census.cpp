/*
 * Counts how often each capital letter occurs in one column, and judges from those counts alone
 * whether the column is a permutation.
 */
#include "cipher/column_census.hpp"

namespace vigenere {

ColumnCensus censusOf(const SubstitutionTable& table, int column) {
    ColumnCensus census;
    for (int row = 0; row < LetterCount; ++row) {
        std::uint8_t byte = cellAtIndex(table, row, column);
        if (isCapitalLetter(byte)) {
            ++census.letterCount[static_cast<std::size_t>(byte - 'A')];
        } else {
            ++census.nonLetters;
        }
    }
    return census;
}

bool isPermutation(const ColumnCensus& census) {
    // Twenty-six counts of 1 account for all 26 rows, so nonLetters must then be 0 and needs no
    // test.
    for (std::uint8_t count : census.letterCount) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace vigenere
