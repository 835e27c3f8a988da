#pragma once

#include "vfejt/command_line.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

// Does what the command line says; the exit status.
int runCommandLine(const CommandLine& line, Output& out, Output& errors);

}  // namespace vfejt
