#pragma once

#include "cipher/substitution_table.hpp"
#include "vfejt/command_line.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

// The analysis of the inputs' letters; shifts are tried through `table`.
int analyze(const CommandLine& line, const vigenere::SubstitutionTable& table, Output& out,
            Output& errors);

}  // namespace vfejt
