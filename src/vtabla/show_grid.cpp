/*
 * Prints a table as a square of glyphs by walking it row by row, straight into the Writer; nothing
 * is flushed here.
 */
#include "vtabla/show_grid.hpp"

namespace vtabla {

void putGrid(Writer& out, std::string_view fileName, const vigenere::SubstitutionTable& table) {
    using vigenere::LetterCount;
    put(out, fileName);
    // The two trailing spaces stand over the row letter and its space, which keeps the columns
    // aligned.
    put(out, ": row = text letter, column = key letter\n\n  ");
    for (int column = 0; column < LetterCount; ++column) {
        put(out, " ");
        putLetter(out, column);
    }
    put(out, "\n");
    for (int row = 0; row < LetterCount; ++row) {
        putLetter(out, row);
        put(out, " ");
        for (int column = 0; column < LetterCount; ++column) {
            put(out, " ");
            putGlyph(out, vigenere::cellAtIndex(table, row, column));
        }
        put(out, "\n");
    }
}

}  // namespace vtabla
