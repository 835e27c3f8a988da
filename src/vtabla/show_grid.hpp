#pragma once

#include <string_view>

#include "cipher/substitution_table.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// The table as the program will use it: a header of key letters, then one
// line per text letter, every cell shown as its code page 437 glyph in UTF-8
// (control bytes included), so that a stray CR or 0x1A is visible.
void putGrid(Writer& out, std::string_view fileName, const vigenere::SubstitutionTable& table);

}  // namespace vtabla
