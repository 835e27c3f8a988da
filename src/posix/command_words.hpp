#pragma once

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

}  // namespace vigenere
