#include "vfejt/column_inverse.hpp"

namespace vfejt {

std::optional<ColumnInverse> invertColumns(const vigenere::SubstitutionTable& table) {
    ColumnInverse inverse;
    for (int key = 0; key < AlphabetSize; ++key) {
        std::array<bool, AlphabetSize> seen{};
        for (int plain = 0; plain < AlphabetSize; ++plain) {
            std::uint8_t cell = vigenere::cellAtIndex(table, plain, key);
            if (!vigenere::isLetter(cell) || seen[cell - 'A']) {
                return std::nullopt;
            }
            seen[cell - 'A'] = true;
            inverse.plainOf[static_cast<std::size_t>(key)][cell - 'A'] = static_cast<std::uint8_t>(plain);
        }
    }
    return inverse;
}

vigenere::SubstitutionTable tabulaRecta() {
    vigenere::SubstitutionTable table;
    for (int row = 0; row < AlphabetSize; ++row) {
        for (int column = 0; column < AlphabetSize; ++column) {
            table.cells[vigenere::cellIndexOf(row, column)] =
                static_cast<std::uint8_t>('A' + (row + column) % AlphabetSize);
        }
    }
    return table;
}

}  // namespace vfejt
