/*
 * Runs argument lists through the command-line parser and compares the outcome, the subcommand and
 * the file or offending word with a table of cases. The lists hold only what follows the program
 * name, so their first word is the command or a global option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vtabla/command_line.hpp"

namespace vtabla {
namespace {

struct Case {
    std::vector<const char*> arguments;
    Parse parse;
    Subcommand subcommand;
    std::string file;  // or the word a usage error names
};

CommandLine parsed(const std::vector<const char*>& arguments) {
    // An empty vector gives an empty span, which is the missingCommand case.
    return parseCommandLine(std::span<const char* const>(arguments.data(), arguments.size()));
}

TEST(CommandLine, ParsesEveryShape) {
    using P = Parse;
    using S = Subcommand;
    // The cases pin the precedence: a help option after a subcommand wins even behind a file name,
    // while --version counts only in first place. After "--" a word is a file name even if it
    // looks like an option, and a second one is still an extra argument.
    const Case cases[] = {
        {{}, P::missingCommand, S::none, ""},
        {{"--help"}, P::help, S::none, ""},
        {{"-h"}, P::help, S::none, ""},
        {{"recta"}, P::run, S::recta, ""},
        {{"beaufort"}, P::run, S::beaufort, ""},
        {{"variant-beaufort"}, P::run, S::variantBeaufort, ""},
        {{"check"}, P::run, S::check, "vtabla.dat"},
        {{"invert", "my.dat"}, P::run, S::invert, "my.dat"},
        {{"show", "-"}, P::run, S::show, "-"},
        {{"check", "--", "-odd.dat"}, P::run, S::check, "-odd.dat"},
        {{"check", "--", "--help"}, P::run, S::check, "--help"},
        {{"check", "a.dat", "--help"}, P::help, S::check, ""},
        {{"recta", "-h"}, P::help, S::recta, ""},
        {{"Recta"}, P::unknownCommand, S::none, "Recta"},
        {{"decode", "x"}, P::unknownCommand, S::none, "decode"},
        {{"--version"}, P::version, S::none, ""},
        {{"--version", "check"}, P::extraArgument, S::none, "check"},
        {{"check", "--version"}, P::unknownOption, S::check, "--version"},
        {{"check", "-v"}, P::unknownOption, S::check, "-v"},
        {{"recta", "extra"}, P::extraArgument, S::recta, "extra"},
        {{"check", "a.dat", "b.dat"}, P::extraArgument, S::check, "b.dat"},
        {{"show", "--", "a", "b"}, P::extraArgument, S::show, "b"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) {
            shown += std::string(argument) + " ";
        }
        CommandLine line = parsed(c.arguments);
        EXPECT_EQ(line.parse, c.parse) << shown;
        EXPECT_EQ(line.subcommand, c.subcommand) << shown;
        // A run without a file, such as recta, must leave the file empty, while check alone falls
        // back to vtabla.dat.
        if (c.parse == Parse::run) {
            EXPECT_EQ(line.file, c.file) << shown;
        } else if (c.parse != Parse::help && c.parse != Parse::version &&
                   c.parse != Parse::missingCommand) {
            // Reached for unknownCommand, unknownOption and extraArgument, the outcomes that name
            // a word.
            EXPECT_EQ(line.word, c.file) << shown;
        }
    }
}

}  // namespace
}  // namespace vtabla
