#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vigenere {

// The words of a command line that every tool reads alike, after the usual
// conventions of Unix tools.

inline bool isHelpWord(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

// A lone "-" is a name like any other; only "-x" and "--x" look like options.
inline bool looksLikeOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// Help wins over every other argument, as long as it comes before "--".
inline bool asksForHelp(std::span<const char* const> arguments) {
    for (std::string_view argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (isHelpWord(argument)) {
            return true;
        }
    }
    return false;
}

// A tool's command as its name on the command line.
template <typename Command>
struct NamedCommand {
    std::string_view name;
    Command command;
};

// What the words up to a tool's command ask for, in the tool's own
// enumeration `Parse` of the readings of its command line, which names at
// least missingCommand (no word at all), help (the tool's, or the command's
// when one is named), version (`--version` alone), extraArgument (`word`
// follows `--version`), unknownOption (`word` starts with '-'),
// unknownCommand (`word` names no command) and run (the command, with the
// arguments `rest`).
template <typename Parse, typename Command>
struct CommandWord {
    Parse parse = Parse::missingCommand;
    Command command{};  // the value-initialised Command when none is named
    std::string_view word;
    std::span<const char* const> rest;
};

// The first word of a tool with commands, read alike in every tool: help
// first, the version only alone, then a command's name, whose own arguments
// may still ask for its help.
template <typename Parse, typename Command, std::size_t Count>
CommandWord<Parse, Command> readCommandWord(
    std::span<const char* const> arguments,
    const std::array<NamedCommand<Command>, Count>& commands) {
    CommandWord<Parse, Command> reading;
    if (arguments.empty()) {
        return reading;
    }
    std::string_view first = arguments.front();
    if (isHelpWord(first)) {
        reading.parse = Parse::help;
        return reading;
    }
    if (first == "--version") {
        reading.parse = arguments.size() == 1 ? Parse::version : Parse::extraArgument;
        reading.word = arguments.size() == 1 ? std::string_view{} : arguments[1];
        return reading;
    }
    for (const NamedCommand<Command>& named : commands) {
        if (named.name == first) {
            reading.command = named.command;
            reading.rest = arguments.subspan(1);
            reading.parse = asksForHelp(reading.rest) ? Parse::help : Parse::run;
            return reading;
        }
    }
    reading.parse = looksLikeOption(first) ? Parse::unknownOption : Parse::unknownCommand;
    reading.word = first;
    return reading;
}

}  // namespace vigenere
