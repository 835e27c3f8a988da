#pragma once

#include <span>
#include <string_view>

namespace vigenere {

// What the command line asks for. The program itself takes no arguments:
// only --help and --version, each alone, are answered.
enum class ArgumentsAsk { dialogue, help, version, wrongArgument };

struct ArgumentsReading {
    ArgumentsAsk ask = ArgumentsAsk::dialogue;
    std::string_view wrongArgument;  // the first argument that does not belong
};

// Takes the arguments after the program's name.
ArgumentsReading readProgramArguments(std::span<const char* const> arguments);

// Called first in main, before anything touches the terminal or the table.
// Without arguments it returns; otherwise it answers and ends the process:
// the usage or the version on standard output and status 0, or one line
// naming a wrong argument on standard error and status 2.
void answerProgramArguments(int argc, char** argv);

}  // namespace vigenere
