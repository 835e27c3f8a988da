/*
 * Turns the program's arguments into a CommandLine: the command word first, then options and file
 * names in whatever order they come. Each option is looked up in one table of rules, which also
 * says which commands take it, and its value is checked and stored. The first problem ends the
 * parse with its kind in `parse` and, for an option, the argument in `word`. Names, keys and files
 * are views of the argument strings, so those must outlive the result.
 */
#include "vfejt/command_line.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "posix/command_words.hpp"

namespace vfejt {

namespace {

using NamedCommand = vigenere::NamedCommand<Command>;

constexpr std::array<NamedCommand, 4> Commands = {{
    {"encode", Command::encode},
    {"decode", Command::decode},
    {"analyze", Command::analyze},
    {"crack", Command::crack},
}};

enum class Option {
    key,
    table,
    quiet,
    lines,
    group,
    maxLength,
    json,
    language,
    top,
    words,
    seed,
    jobs
};

// Which commands take an option: one bit per command.
constexpr unsigned bitOf(Command command) { return 1u << static_cast<unsigned>(command); }
// One bit per enumerator value: encode is 1 and decode 2, so this is binary 110.
constexpr unsigned Coding = bitOf(Command::encode) | bitOf(Command::decode);
constexpr unsigned Crack = bitOf(Command::crack);
constexpr unsigned WithTable = Coding | bitOf(Command::analyze) | Crack;
constexpr unsigned Analysing = bitOf(Command::analyze) | Crack;

struct OptionRule {
    std::string_view longName;  // without "--"
    char shortName;             // 0: none
    bool takesValue;
    unsigned commands;
    Option option;
};

// An option missing a command's bit is unknown to that command: `crack --group 5` fails as an
// unknown option, not as a bad value.
constexpr std::array<OptionRule, 12> Options = {{
    {"key", 'k', true, Coding, Option::key},
    {"table", 't', true, WithTable, Option::table},
    {"quiet", 'q', false, WithTable, Option::quiet},
    {"lines", 0, false, Coding | Crack, Option::lines},
    {"group", 0, true, Coding, Option::group},
    {"max-length", 0, true, Analysing, Option::maxLength},
    {"json", 0, false, Analysing, Option::json},
    {"lang", 0, true, Crack, Option::language},
    {"top", 0, true, Crack, Option::top},
    {"words", 0, true, Crack, Option::words},
    {"seed", 0, true, Crack, Option::seed},
    {"jobs", 0, true, Crack, Option::jobs},
}};

// The whole text must be a number: from_chars skips no spaces and takes no '+', the end check
// refuses "12x", and an empty or overflowing text comes back as an error.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The option an argument names, and the value glued to it ("--group=5", "-k5").
struct Spelled {
    const OptionRule* rule = nullptr;
    std::optional<std::string_view> gluedValue;
};

// A null rule covers both a name the command does not take and a value glued to an option that
// takes none. An argument without "--" has its second character read, so it must have at least
// two.
Spelled spelledOption(std::string_view argument, Command command) {
    for (const OptionRule& rule : Options) {
        if ((rule.commands & bitOf(command)) == 0) {
            continue;
        }
        if (argument.starts_with("--")) {
            std::string_view name = argument.substr(2);
            std::size_t equals = name.find('=');
            // The name must match in full. Without '=' the position is npos, and substr then gives
            // the whole name.
            if (name.substr(0, equals) != rule.longName) {
                continue;
            }
            if (equals == std::string_view::npos) {
                return {&rule, std::nullopt};
            }
            if (!rule.takesValue) {
                return {};
            }
            return {&rule, name.substr(equals + 1)};
        }
        if (rule.shortName != 0 && argument[1] == rule.shortName) {
            if (argument.size() == 2) {
                return {&rule, std::nullopt};
            }
            // Short options cannot be bundled: "-qt" is refused here because quiet takes no value.
            if (!rule.takesValue) {
                return {};
            }
            return {&rule, argument.substr(2)};
        }
    }
    return {};
}

// False with `line.parse` set when the value is not acceptable.
bool apply(CommandLine& line, const OptionRule& rule, std::string_view value) {
    switch (rule.option) {
        case Option::key:
            line.key = value;
            line.haveKey = true;
            return true;
        case Option::table:
            line.table = value;
            return true;
        case Option::quiet:
            line.quiet = true;
            return true;
        case Option::lines:
            line.lines = true;
            return true;
        case Option::json:
            line.json = true;
            return true;
        case Option::language:
            if (value == "hu") {
                line.language = LanguageChoice::hungarian;
            } else if (value == "en") {
                line.language = LanguageChoice::english;
            } else if (value == "auto") {
                line.language = LanguageChoice::automatic;
            } else {
                line.parse = Parse::badLanguage;
                return false;
            }
            return true;
        case Option::words:
            // Repeats add up here; for the other options that take a value the last one wins.
            line.wordLists.push_back(value);
            return true;
        case Option::group:
        case Option::maxLength:
        case Option::top:
        case Option::seed:
        case Option::jobs: {
            // The pointer to member lets the five numeric options share one check and one store.
            struct Range {
                int low, high;
                int CommandLine::*field;
            };
            // Group and jobs start at 1, so their default 0, meaning off or automatic, can only
            // come from leaving the option out.
            Range range = rule.option == Option::group ? Range{1, LargestGroup, &CommandLine::group}
                          : rule.option == Option::maxLength
                              ? Range{1, LargestMaxLength, &CommandLine::maxLength}
                          : rule.option == Option::top ? Range{0, LargestTop, &CommandLine::top}
                          : rule.option == Option::seed
                              ? Range{0, std::numeric_limits<int>::max(), &CommandLine::seed}
                              : Range{1, LargestJobs, &CommandLine::jobs};
            std::optional<int> number = numberIn(value, range.low, range.high);
            if (!number) {
                line.parse = Parse::badNumber;
                line.low = range.low;
                line.high = range.high;
                return false;
            }
            line.*range.field = *number;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string_view nameOf(Command command) {
    for (const NamedCommand& named : Commands) {
        if (named.command == command) {
            return named.name;
        }
    }
    return {};
}

CommandLine parseCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    auto reading = vigenere::readCommandWord<Parse>(arguments, Commands);
    line.parse = reading.parse;
    line.command = reading.command;
    line.word = reading.word;
    if (line.parse != Parse::run) {
        return line;
    }
    std::span<const char* const> rest = reading.rest;

    bool optionsEnded = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::string_view argument = rest[i];
        // A file name does not end the options, so `encode a.txt -k KEY` works. After "--"
        // everything is a file, a second "--" included.
        if (optionsEnded || !vigenere::looksLikeOption(argument)) {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Set before the lookup, so that each error below names the option as it was typed.
        line.word = argument;
        Spelled spelled = spelledOption(argument, line.command);
        if (spelled.rule == nullptr) {
            line.parse = Parse::unknownOption;
            return line;
        }
        std::string_view value;
        if (spelled.rule->takesValue) {
            if (spelled.gluedValue) {
                value = *spelled.gluedValue;
            } else if (i + 1 < rest.size()) {
                // Taken whatever it looks like: `-k --lines` makes "--lines" the key.
                value = rest[++i];
            } else {
                line.parse = Parse::missingValue;
                return line;
            }
        }
        if (!apply(line, *spelled.rule, value)) {
            return line;
        }
    }
    line.word = {};
    // Checked only once the options are all read, as -k may stand last. An empty key still counts
    // as given here.
    if ((bitOf(line.command) & Coding) != 0 && !line.haveKey) {
        line.parse = Parse::missingKey;
        return line;
    }
    line.parse = Parse::run;
    return line;
}

}  // namespace vfejt
