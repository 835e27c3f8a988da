#pragma once

#include <string_view>

#include "cipher/substitution_table.hpp"
#include "vtabla/line_scan.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// What check found, one finding a line: the layout problems of the lines
// (as FILE:LINE:BYTE, the way compilers point into a file), the rows that
// do not come from their own line, the cells that are not letters and the
// columns that are not permutations, then a summary line. True when the file
// is well formed and every column is a permutation of A to Z.
bool putCheckReport(Writer& out, std::string_view fileName, const LineScan& scan,
                    const vigenere::SubstitutionTable& table);

}  // namespace vtabla
