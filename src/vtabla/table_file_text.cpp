#include "vtabla/table_file_text.hpp"

namespace vtabla {

void putTableFile(Writer& out, const vigenere::SubstitutionTable& table) {
    for (std::size_t row = 0; row < vigenere::LetterCount; ++row) {
        for (std::size_t column = 0; column < vigenere::LetterCount; ++column) {
            putByte(out, table.cells[row * vigenere::LetterCount + column]);
        }
        put(out, "\r\n");
    }
}

}  // namespace vtabla
