/*
 * Inverts the table once and turns its cells into numbers 0 to 25, with the key letter as the
 * first index so that one key's whole alphabet lies side by side.
 */
#include "vfejt/column_inverse.hpp"

#include "cipher/invert_table.hpp"

namespace vfejt {

std::optional<ColumnInverse> invertColumns(const vigenere::SubstitutionTable& table) {
    std::optional<vigenere::SubstitutionTable> decoding = vigenere::invertTable(table);
    if (!decoding) {
        return std::nullopt;
    }
    ColumnInverse inverse;
    for (int key = 0; key < AlphabetSize; ++key) {
        for (int cipher = 0; cipher < AlphabetSize; ++cipher) {
            inverse.plainOf[static_cast<std::size_t>(key)][static_cast<std::size_t>(cipher)] =
                static_cast<std::uint8_t>(vigenere::cellAtIndex(*decoding, cipher, key) - 'A');
        }
    }
    return inverse;
}

}  // namespace vfejt
