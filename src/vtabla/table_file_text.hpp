#pragma once

#include "cipher/substitution_table.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// The table as a table file: row A to Z, one line each, 26 bytes and CR LF.
// The loader takes any 26 bytes of a row as they are and then skips to the
// line end, so this layout loads back into the same cells whatever they hold.
void putTableFile(Writer& out, const vigenere::SubstitutionTable& table);

}  // namespace vtabla
