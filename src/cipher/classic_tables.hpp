#pragma once

#include "cipher/substitution_table.hpp"

namespace vigenere {

// The classical tables in the program's orientation: the row is the text
// letter p, the column the key letter k, letters counted from A = 0.

// (p + k) mod 26: the tabula recta, the table that ships as vtabla.dat.
SubstitutionTable rectaTable();

// (k - p) mod 26. Decoding uses the same table, so it is its own inverse.
SubstitutionTable beaufortTable();

// (p - k) mod 26: decodes what the tabula recta encodes, and the other way round.
SubstitutionTable variantBeaufortTable();

}  // namespace vigenere
