#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vfejt {

enum class Command { none, encode, decode, analyze, crack };

// The languages crack searches: one, or both with the likelier one chosen.
enum class LanguageChoice { automatic, hungarian, english };

enum class Parse {
    run,             // do the command
    help,            // print the help of the command (or of the tool)
    version,         // print the version
    missingCommand,  // no command at all
    unknownCommand,  // `word` is no command
    unknownOption,   // `word` starts with '-' and is no option of the command
    missingValue,    // option `word` needs a value and has none
    badNumber,       // the value of option `word` is no number in its range
    missingKey,      // encode or decode without -k
    badLanguage,     // --lang with a value other than hu, en and auto
    extraArgument,   // `word` is one argument too many
};

struct CommandLine {
    Parse parse = Parse::missingCommand;
    Command command = Command::none;
    std::string_view word;  // what a usage error is about
    int low = 0, high = 0;  // badNumber: the range the value must lie in

    std::string_view key;
    bool haveKey = false;
    std::optional<std::string_view> table;  // none: the table is chosen as the program does
    bool quiet = false;
    bool lines = false;  // every line its own message
    int group = 0;       // letters per group; 0: no groups
    int maxLength = 20;  // the longest key length analyze considers
    bool json = false;
    LanguageChoice language = LanguageChoice::automatic;  // crack
    int top = 5;                                          // crack: runners-up shown
    std::vector<std::string_view> wordLists;              // crack: none given: the system's
    int seed = 1;                                         // crack: of the randomised search
    int jobs = 0;                                         // crack --lines: 0 is every usable CPU
    std::vector<std::string_view> files;  // none: standard input; "-" is standard input too
};

// Takes the arguments after the program name. `--help` (or `-h`) anywhere
// before `--` asks for help; `--version` alone asks for the version; `--`
// lets a file name start with '-'. Values go
// in the next argument or after '=' (`--group=5`, `-kKEY`).
CommandLine parseCommandLine(std::span<const char* const> arguments);

std::string_view nameOf(Command command);

inline constexpr int LargestGroup = 1000;
inline constexpr int LargestMaxLength = 100;
inline constexpr int LargestTop = 100;
inline constexpr int LargestJobs = 1024;

}  // namespace vfejt
