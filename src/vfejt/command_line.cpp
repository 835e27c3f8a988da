#include "vfejt/command_line.hpp"

#include <array>
#include <charconv>
#include <optional>

namespace vfejt {

namespace {

struct NamedCommand {
    std::string_view name;
    Command command;
};

constexpr std::array<NamedCommand, 3> Commands = {{
    {"encode", Command::encode},
    {"decode", Command::decode},
    {"analyze", Command::analyze},
}};

enum class Option { key, table, quiet, lines, group, maxLength, json };

// Which commands take an option: one bit per command.
constexpr unsigned bitOf(Command command) { return 1u << static_cast<unsigned>(command); }
constexpr unsigned Coding = bitOf(Command::encode) | bitOf(Command::decode);
constexpr unsigned WithTable = Coding | bitOf(Command::analyze);

struct OptionRule {
    std::string_view longName;  // without "--"
    char shortName;             // 0: none
    bool takesValue;
    unsigned commands;
    Option option;
};

constexpr std::array<OptionRule, 7> Options = {{
    {"key", 'k', true, Coding, Option::key},
    {"table", 't', true, WithTable, Option::table},
    {"quiet", 'q', false, WithTable, Option::quiet},
    {"lines", 0, false, Coding, Option::lines},
    {"group", 0, true, Coding, Option::group},
    {"max-length", 0, true, bitOf(Command::analyze), Option::maxLength},
    {"json", 0, false, bitOf(Command::analyze), Option::json},
}};

bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// A lone "-" is a name like any other; only "-x" and "--x" look like options.
bool looksLikeOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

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

Spelled spelledOption(std::string_view argument, Command command) {
    for (const OptionRule& rule : Options) {
        if ((rule.commands & bitOf(command)) == 0) {
            continue;
        }
        if (argument.starts_with("--")) {
            std::string_view name = argument.substr(2);
            std::size_t equals = name.find('=');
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
        case Option::group:
        case Option::maxLength: {
            bool group = rule.option == Option::group;
            std::optional<int> number = numberIn(value, 1, group ? LargestGroup : LargestMaxLength);
            if (!number) {
                line.parse = Parse::badNumber;
                return false;
            }
            (group ? line.group : line.maxLength) = *number;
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
    if (arguments.empty()) {
        return line;
    }
    std::string_view first = arguments.front();
    if (isHelp(first)) {
        line.parse = Parse::help;
        return line;
    }
    if (first == "--version") {
        line.parse = Parse::version;
        return line;
    }
    for (const NamedCommand& named : Commands) {
        if (named.name == first) {
            line.command = named.command;
        }
    }
    if (line.command == Command::none) {
        line.parse = looksLikeOption(first) ? Parse::unknownOption : Parse::unknownCommand;
        line.word = first;
        return line;
    }

    // Help wins over every other argument, as long as it comes before "--".
    std::span<const char* const> rest = arguments.subspan(1);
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
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::string_view argument = rest[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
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
    if ((bitOf(line.command) & Coding) != 0 && !line.haveKey) {
        line.parse = Parse::missingKey;
        return line;
    }
    line.parse = Parse::run;
    return line;
}

}  // namespace vfejt
