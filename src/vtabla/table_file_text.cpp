/*
 * Writes the cells as raw bytes in row order, so even a zero or a CR goes out unchanged.
 */
#include "vtabla/table_file_text.hpp"

namespace vtabla {

void putTableFile(Writer& out, const vigenere::SubstitutionTable& table) {
    for (int row = 0; row < vigenere::LetterCount; ++row) {
        for (int column = 0; column < vigenere::LetterCount; ++column) {
            putByte(out, vigenere::cellAtIndex(table, row, column));
        }
        put(out, "\r\n");
    }
}

}  // namespace vtabla
