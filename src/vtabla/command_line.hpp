#pragma once

#include <span>
#include <string_view>

#include "vtabla/output.hpp"

namespace vtabla {

enum class Subcommand { none, recta, beaufort, variantBeaufort, check, invert, show };

enum class Parse {
    run,             // do the subcommand
    help,            // print the help of the subcommand (or of the tool)
    version,         // print the version of the tool
    missingCommand,  // no subcommand at all
    unknownCommand,  // `word` is no subcommand
    unknownOption,   // `word` starts with '-' and is no option
    extraArgument,   // `word` is one argument too many
};

struct CommandLine {
    Parse parse = Parse::missingCommand;
    Subcommand subcommand = Subcommand::none;
    std::string_view file;  // the table file of check, invert and show
    std::string_view word;  // the argument a usage error is about
};

// Takes the arguments after the program name. `--help` (or `-h`) anywhere
// before `--` asks for help; `--version` alone asks for the version; `--`
// lets a file name start with '-'.
CommandLine parseCommandLine(std::span<const char* const> arguments);

inline constexpr int StatusDone = 0;
inline constexpr int StatusFound = 1;  // check found a problem, invert refused
inline constexpr int StatusTrouble = 2;

// Runs a parsed command line; returns the exit status. Results go to `out`,
// usage errors and the reasons of a failure to `errors`.
int runCommandLine(const CommandLine& line, Writer& out, Writer& errors);

}  // namespace vtabla
