/*
 * Turns the arguments into a CommandLine that says what to do, with which file, or which word was
 * not accepted. The arguments must begin with the subcommand, not with the program's own name.
 * parseCommandLine settles that first word, looks through the rest for help, then goes over the
 * rest again and stops at the first argument it cannot take.
 */
#include "vtabla/command_line.hpp"

#include <array>

#include "cipher/substitution_table.hpp"

namespace vtabla {

namespace {

struct NamedSubcommand {
    std::string_view name;
    Subcommand subcommand;
};

constexpr std::array<NamedSubcommand, 6> Subcommands = {{
    {"recta", Subcommand::recta},
    {"beaufort", Subcommand::beaufort},
    {"variant-beaufort", Subcommand::variantBeaufort},
    {"check", Subcommand::check},
    {"invert", Subcommand::invert},
    {"show", Subcommand::show},
}};

bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// A lone "-" is a name like any other; only "-x" and "--x" look like options.
bool looksLikeOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

}  // namespace

std::string_view nameOf(Subcommand subcommand) {
    for (const NamedSubcommand& named : Subcommands) {
        if (named.subcommand == subcommand) {
            return named.name;
        }
    }
    // Subcommand::none has no entry in the list and ends up here.
    return {};
}

bool readsTableFile(Subcommand subcommand) {
    return subcommand == Subcommand::check || subcommand == Subcommand::invert ||
           subcommand == Subcommand::show;
}

CommandLine parseCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;
    }
    std::string_view first = arguments.front();
    if (isHelp(first)) {
        line.parse = Parse::help;
        return line;
    }
    for (const NamedSubcommand& named : Subcommands) {
        if (named.name == first) {
            line.subcommand = named.subcommand;
        }
    }
    // No name matched, so the subcommand still has its initial value.
    if (line.subcommand == Subcommand::none) {
        line.parse = looksLikeOption(first) ? Parse::unknownOption : Parse::unknownCommand;
        line.word = first;
        return line;
    }

    // Help wins over every other argument, as long as it comes before "--".
    std::span<const char* const> rest = arguments.subspan(1);
    // This pass comes first so that help is found even behind an argument the next pass refuses:
    // "check -x --help" gives help, while "check -- --help" takes "--help" as the file name.
    for (std::string_view argument : rest) {
        if (argument == "--") {
            break;
        }
        if (isHelp(argument)) {
            line.parse = Parse::help;
            return line;
        }
    }

    bool optionsEnded = false;
    bool haveFile = false;
    for (std::string_view argument : rest) {
        // Only the first "--" is dropped; a second one is taken as a name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && looksLikeOption(argument)) {
            line.parse = Parse::unknownOption;
            line.word = argument;
            return line;
        }
        // A subcommand that reads no table takes no name, the others take one: "recta x" stops
        // here with x as the word, "check a b" with b.
        if (!readsTableFile(line.subcommand) || haveFile) {
            line.parse = Parse::extraArgument;
            line.word = argument;
            return line;
        }
        line.file = argument;
        haveFile = true;
    }
    // The default name is filled in only for subcommands that read a table.
    if (!haveFile && readsTableFile(line.subcommand)) {
        line.file = vigenere::TableFileName;
    }
    line.parse = Parse::run;
    return line;
}

}  // namespace vtabla
