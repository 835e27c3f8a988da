#pragma once

#include "vfejt/column_inverse.hpp"
#include "vfejt/command_line.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

// Finds the key and plaintext of the inputs' letters (of each line with
// --lines), decoding through `columns`; one result per ciphertext, in input
// order.
int crack(const CommandLine& line, const ColumnInverse& columns, Output& out, Output& errors);

}  // namespace vfejt
