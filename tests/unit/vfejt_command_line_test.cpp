/*
 * Runs argument lists through parseCommandLine and compares what comes back. One test is a table
 * of outcomes, each row giving the arguments, the expected Parse and the word blamed for it; the
 * other checks the values stored by command lines that parse to run. Both go through one helper,
 * and the lists start at the command, with no program name before it.
 */
#include "vfejt/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vfejt {
namespace {

CommandLine parsed(std::vector<const char*> arguments) {
    // An empty list gives a span of length zero, as in the missingCommand row. The vector ends
    // with this call, but the string literals it points to live as long as the program, so views
    // into their text stay valid.
    return parseCommandLine(std::span<const char* const>(arguments.data(), arguments.size()));
}

struct Case {
    std::vector<const char*> arguments;
    Parse parse;
    // The blamed argument as typed, so a glued value stays in it: "--max-length=101", but plain
    // "--top" when 101 is a separate argument. Empty when no single argument is at fault.
    std::string word;
};

TEST(VfejtCommandLine, OutcomesAndTheWordThatCausedThem) {
    // Position decides several rows: --version refuses a following --help, yet decode -k a x
    // --help still gives help. After -- the same word is no longer an option, so the missing key
    // is reported.
    const Case cases[] = {
        {{}, Parse::missingCommand, ""},
        {{"--help", "encode"}, Parse::help, ""},
        {{"--version"}, Parse::version, ""},
        {{"--version", "extra"}, Parse::extraArgument, "extra"},
        {{"--version", "--help"}, Parse::extraArgument, "--help"},
        {{"solve"}, Parse::unknownCommand, "solve"},
        {{"crack", "--lang", "de"}, Parse::badLanguage, "--lang"},
        {{"crack", "--lang=hu", "--jobs", "0"}, Parse::badNumber, "--jobs"},
        {{"crack", "--top", "101"}, Parse::badNumber, "--top"},
        {{"crack", "-k", "a"}, Parse::unknownOption, "-k"},
        {{"crack", "--lines", "--json", "--words", "w", "--seed", "7", "-t", "t", "x"},
         Parse::run,
         ""},
        {{"--key"}, Parse::unknownOption, "--key"},
        {{"encode", "x.txt"}, Parse::missingKey, ""},
        {{"encode", "-k", "a", "--json"}, Parse::unknownOption, "--json"},
        {{"analyze", "-k", "a"}, Parse::unknownOption, "-k"},
        {{"encode", "--lines=1", "-k", "a"}, Parse::unknownOption, "--lines=1"},
        {{"encode", "-k"}, Parse::missingValue, "-k"},
        {{"encode", "-k", "a", "--group", "0"}, Parse::badNumber, "--group"},
        {{"encode", "-k", "a", "--group", "5x"}, Parse::badNumber, "--group"},
        {{"analyze", "--max-length=101"}, Parse::badNumber, "--max-length=101"},
        {{"decode", "--", "--help"}, Parse::missingKey, ""},
        {{"decode", "-k", "a", "x", "--help"}, Parse::help, ""},
    };
    for (const Case& c : cases) {
        CommandLine line = parsed(c.arguments);
        std::string shown;
        for (const char* argument : c.arguments) {
            shown += std::string(argument) + " ";
        }
        // EXPECT lets the remaining rows run after a mismatch; shown tells which row it was.
        EXPECT_EQ(line.parse, c.parse) << shown;
        EXPECT_EQ(line.word, c.word) << shown;
    }
}

TEST(VfejtCommandLine, ValuesGluedOrSeparateAndFilesInOrder) {
    CommandLine line = parsed({"encode", "a.txt", "-kTITOK", "--group=5", "-", "--lines", "-q",
                               "-t", "t.dat", "--", "-b.txt"});
    // The values below mean something once the parse is run, so another outcome ends the test
    // here.
    ASSERT_EQ(line.parse, Parse::run);
    EXPECT_EQ(line.command, Command::encode);
    EXPECT_EQ(line.key, "TITOK");
    EXPECT_EQ(line.group, 5);
    EXPECT_TRUE(line.lines);
    EXPECT_TRUE(line.quiet);
    EXPECT_EQ(line.table, "t.dat");
    // A lone - counts as a file, and so does -b.txt after --. Options standing between the files
    // leave their order alone.
    EXPECT_EQ(line.files, (std::vector<std::string_view>{"a.txt", "-", "-b.txt"}));

    CommandLine analyze = parsed({"analyze", "--max-length", "7", "--json", "--table=x"});
    ASSERT_EQ(analyze.parse, Parse::run);
    EXPECT_EQ(analyze.maxLength, 7);
    EXPECT_TRUE(analyze.json);
    EXPECT_EQ(analyze.table, "x");
    EXPECT_TRUE(analyze.files.empty());

    // An empty key is a key given: that it has no letter is for the command to say.
    CommandLine empty = parsed({"decode", "-k", ""});
    EXPECT_EQ(empty.parse, Parse::run);
    EXPECT_TRUE(empty.haveKey);
}

}  // namespace
}  // namespace vfejt
