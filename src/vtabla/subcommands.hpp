#pragma once

#include "vtabla/command_line.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

inline constexpr int StatusDone = 0;
inline constexpr int StatusFound = 1;  // check found a problem, invert refused
inline constexpr int StatusTrouble = 2;

// Runs a parsed command line; returns the exit status. Results go to `out`,
// usage errors and the reasons of a failure to `errors`.
int runCommandLine(const CommandLine& line, Writer& out, Writer& errors);

}  // namespace vtabla
