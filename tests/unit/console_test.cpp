#include "app/console.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "fake_terminal.hpp"
#include "test_files.hpp"
#include "text/cp437.hpp"

namespace vigenere {
namespace {

using testing::FakeTerminal;

TEST(Console, WriteLineWritesTheTextAndItsLineEndInOneWrite) {
    FakeTerminal terminal;
    Console console = openConsole(terminal);
    EXPECT_EQ(writeLine(console, shortTextFrom("Adja")), Success);
    // One element in the list proves that the text and its CR LF went out together.
    EXPECT_EQ(terminal.writes, (std::vector<std::string>{"Adja\r\n"}));
}

TEST(Console, ReadLineGivesTheLineAndSuccess) {
    FakeTerminal terminal;
    terminal.type("kulcs\r");
    Console console = openConsole(terminal);
    LineRead read = readLine(console);
    EXPECT_EQ(read.code, Success);
    EXPECT_EQ(read.line, shortTextFrom("kulcs"));
}

// The ways a console operation ends the process: what the terminal got, in
// order, and the exit status. The process ends inside the console, so the
// fake terminal mirrors its writes to a file that outlives it.
struct EndingCase {
    // Serves as the test name and as part of the file name, so it must be unique and hold only
    // characters that a test name allows.
    const char* name;
    std::function<void(FakeTerminal&)> script;
    std::function<void(Console&)> operation;
    std::string written;
};

// GoogleTest finds this by overload and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// These two wrappers drop the result, which lets both operations fit the same function type.
void readOneLine(Console& console) { readLine(console); }
void writeAlma(Console& console) { writeLine(console, shortTextFrom("alma")); }

// Must stay above EndingCases: objects in one file are initialized in order, and the cases below
// build their strings from this one.
const std::string Discarded(FakeTerminal::DiscardMark);

const EndingCase EndingCases[] = {
    // Keys typed after the break are thrown away before "^C" is written.
    {"breakWhileTyping", [](FakeTerminal& t) { t.type("ab").pressBreak().type("rest\r"); },
     readOneLine, "ab" + Discarded + "^C\r\n"},
    {"breakAtTheLastColumnWrapsBetweenCaretAndC",
     [](FakeTerminal& t) {
         // With five columns, "abcd" fills four and the caret takes the fifth, so the C moves to
         // the next line.
         t.width = 5;
         t.type("abcd").pressBreak();
     },
     readOneLine, "abcd" + Discarded + "^\r\nC\r\n"},
    {"breakPendingAtTheEndOfWriteLine", [](FakeTerminal& t) { t.breakFlag = true; }, writeAlma,
     "alma\r\n" + Discarded + "^C\r\n"},
    {"terminalLostWhileTyping", [](FakeTerminal& t) { t.type("ab").loseTerminal(); }, readOneLine,
     "ab"},
    {"terminalLostOnAWrite", [](FakeTerminal& t) { t.failWrites = true; }, writeAlma, ""},
};

class ConsoleEnding : public ::testing::TestWithParam<EndingCase> {};

using testing::contentsOf;

TEST_P(ConsoleEnding, EndsWith255AfterWritingOnlyThis) {
    const std::string path = ::testing::TempDir() + "console_ending_" + GetParam().name;
    EXPECT_EXIT(
        {
            FakeTerminal terminal;
            terminal.mirrorFd = testing::createCaptureFile(path);
            GetParam().script(terminal);
            Console console = openConsole(terminal);
            GetParam().operation(console);
            _exit(0);  // the operation returned: not an ending
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(contentsOf(path), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Endings, ConsoleEnding, ::testing::ValuesIn(EndingCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vigenere
