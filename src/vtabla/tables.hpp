#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cipher/classic_tables.hpp"
#include "cipher/column_census.hpp"
#include "cipher/invert_table.hpp"
#include "cipher/substitution_table.hpp"
#include "vtabla/output.hpp"

namespace vtabla {

// Tables as values, as the tool shows and writes them. Rows and columns
// count from 0 (A); the row is the text letter p, the column the key letter
// k, as in the program.

// The classical tables, the census of a column and the decoding table are
// the cipher's: vfejt decodes with them too.
using vigenere::beaufortTable;
using vigenere::censusOf;
using vigenere::ColumnCensus;
using vigenere::invertTable;
using vigenere::isPermutation;
using vigenere::rectaTable;
using vigenere::variantBeaufortTable;

// Why the column is not a permutation, e.g. "missing F and G; A in rows C and
// X; 1 cell not a letter", or "only A present; 25 cells not letters" when that
// is the shorter list.
void putColumnDefects(Writer& out, const vigenere::SubstitutionTable& table, int column);

// The table as a table file: row A to Z, one line each, 26 bytes and CR LF.
// The loader takes any 26 bytes of a row as they are and then skips to the
// line end, so this layout loads back into the same cells whatever they hold.
void putTableFile(Writer& out, const vigenere::SubstitutionTable& table);

// The table as the program will use it: a header of key letters, then one
// line per text letter, every cell shown as its code page 437 glyph in UTF-8
// (control bytes included), so that a stray CR or 0x1A is visible.
void putGrid(Writer& out, std::string_view fileName, const vigenere::SubstitutionTable& table);

}  // namespace vtabla
