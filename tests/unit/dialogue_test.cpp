#include "app/dialogue.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "cipher/file_error_codes.hpp"
#include "fake_file_port.hpp"
#include "fake_terminal.hpp"
#include "test_files.hpp"

namespace vigenere {
namespace {

using testing::FakeFilePort;
using testing::FakeTerminal;

// Whole dialogues, from the cleared screen to the end of the process: the
// table file's bytes and the keys typed in, against everything the terminal
// got, standard output and the exit status. Every dialogue ends the process,
// so each runs in a child (a death test) that leaves its output in files.

const std::string Shipped = testing::contentsOf(VIGENERE_SHIPPED_TABLE);

// Row A's CR is the last byte of the first 128-byte block, its LF the first
// of the second.
std::string withLineEndAcrossTheFirstBlock() {
    std::string table = Shipped;
    table.insert(26, std::string(101, '-'));
    return table;
}

// Ctrl-C in a script is the break key: the terminal turns it into the
// interrupt, which the program never reads as a byte.
constexpr char BreakKey = '\x03';

void typeScript(FakeTerminal& terminal, std::string_view typed) {
    for (char c : typed) {
        if (c == BreakKey) {
            terminal.pressBreak();
        } else {
            terminal.type(std::string_view(&c, 1));
        }
    }
}

// What the terminal shows, in UTF-8, with the marks of the fake terminal.
const std::string Clear = "\x1b[H\x1b[2J";
const std::string TextPrompt = "Adja meg a kódolandó szöveget!\r\n";
const std::string KeyPrompt = "Adja meg a kulcsszöveget!\r\n";
const std::string Announcement = "Nyílt szöveg átalakítása.\r\n";
const std::string Heading = "A kódolt szöveg:\r\n";
const std::string Discarded(FakeTerminal::DiscardMark);
const std::string OneByteReads(FakeTerminal::ReadAheadEndMark);
const std::string Break = Discarded + "^C\r\n";

// The screen up to the final line: the text and the key as typed, the
// normalized text and the ciphertext, then the end of reading ahead.
std::string upToTheFinalLine(const std::string& text, const std::string& key,
                             const std::string& normalized, const std::string& ciphertext) {
    return Clear + TextPrompt + text + "\r\n" + KeyPrompt + key + "\r\n" + Announcement +
           normalized + "\r\n" + Heading + ciphertext + "\r\n" + OneByteReads;
}

const std::string AlmaKulcs = upToTheFinalLine("alma", "kulcs", "ALMA", "KFXC");

struct DialogueCase {
    const char* name;
    std::string table;
    std::string typed;
    std::string terminal;
    std::string standardOutput;
    int status;
    void (*arrange)(FakeTerminal&, FakeFilePort&) = nullptr;
};

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

const DialogueCase DialogueCases[] = {
    // Keys after the final Enter are left to the shell.
    {"encodesAndEndsAtTheFinalEnter", Shipped, "alma\rkulcs\r\rshell", AlmaKulcs + "\r\n", "", 0},
    {"theFinalLineIsReadAndDropped", Shipped, "alma\rkulcs\rvége\r", AlmaKulcs + "vége\r\n", "", 0},
    {"keyWithoutLettersIsSaidInPlaceOfTheCiphertext", Shipped, "alma\r12 3\r\r",
     upToTheFinalLine("alma", "12 3", "ALMA",
                      "A kulcsszövegben nincs kódolásra használható karakter.") +
         "\r\n",
     "", 0},
    {"textWithoutLettersHasAnEmptyCiphertext", Shipped, "12 3\r\r\r",
     upToTheFinalLine("12 3", "", "", "") + "\r\n", "", 0},
    {"accentedLettersAreFolded", Shipped, "\xC5\x91r\xC3\xBCl\r\xC3\x89j\r\r",
     upToTheFinalLine("ôrül", "Éj", "ORUL", "SAYU") + "\r\n", "", 0},

    {"breakAtTheTextRead", Shipped, "al\x03ma\r", Clear + TextPrompt + "al" + Break, "", 255},
    {"breakAtTheKeyRead", Shipped, "alma\rku\x03lcs\r",
     Clear + TextPrompt + "alma\r\n" + KeyPrompt + "ku" + Break, "", 255},
    {"breakAtTheFinalRead", Shipped, "alma\rkulcs\rv\x03\r", AlmaKulcs + "v" + Break, "", 255},
    {"breakDuringAWriteEndsAfterIt", Shipped, "alma\r", Clear + TextPrompt + Break, "", 255,
     [](FakeTerminal& terminal, FakeFilePort&) { terminal.breakFlag = true; }},
    {"terminalLostAtARead", Shipped, "alma\rku", Clear + TextPrompt + "alma\r\n" + KeyPrompt + "ku",
     "", 255},
    {"terminalLostAtTheFirstWrite", Shipped, "alma\r", "", "", 255,
     [](FakeTerminal& terminal, FakeFilePort&) { terminal.failWrites = true; }},

    // A failed file operation: the report line, after the cleared screen.
    {"tableNotFound", Shipped, "alma\r", Clear, "Runtime error 002 at 0001:0010.\r\n", 2,
     [](FakeTerminal&, FakeFilePort& files) { files.openFailure = FileNotFound; }},
    {"readFailsInACell", Shipped, "alma\r", Clear, "Runtime error 161 at 0001:0020.\r\n", 161,
     [](FakeTerminal&, FakeFilePort& files) {
         files.failingRead = 2;
         files.readFailure = ReadFault;
     }},
    {"readFailsInALineSkip", withLineEndAcrossTheFirstBlock(), "alma\r", Clear,
     "Runtime error 161 at 0001:0030.\r\n", 161,
     [](FakeTerminal&, FakeFilePort& files) {
         files.failingRead = 2;
         files.readFailure = ReadFault;
     }},
    {"closeFails", Shipped, "alma\r", Clear, "Runtime error 006 at 0001:0040.\r\n", 6,
     [](FakeTerminal&, FakeFilePort& files) { files.closeFailure = InvalidHandle; }},

    // The table file read in blocks of 128 bytes; row B follows the boundary.
    {"lineEndAcrossABlockBoundary", withLineEndAcrossTheFirstBlock(), "bab\rkulcs\r\r",
     upToTheFinalLine("bab", "kulcs", "BAB", "LUM") + "\r\n", "", 0},
    {"tableEndingAtABlockBoundaryLeavesEndBytes", Shipped.substr(0, 128), "alma\rkulcs\r\r",
     upToTheFinalLine("alma", "kulcs", "ALMA", "K→→C") + "\r\n", "", 0},
};

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, ShowsThisAndEndsSo) {
    const DialogueCase& c = GetParam();
    const std::string terminalPath = ::testing::TempDir() + "dialogue_terminal_" + c.name;
    const std::string outputPath = ::testing::TempDir() + "dialogue_stdout_" + c.name;
    EXPECT_EXIT(
        {
            FakeTerminal terminal;
            terminal.mirrorFd = testing::createCaptureFile(terminalPath);
            testing::redirectStandardOutput(outputPath);
            typeScript(terminal, c.typed);
            FakeFilePort files;
            files.content = c.table;
            if (c.arrange != nullptr) {
                c.arrange(terminal, files);
            }
            runDialogue(terminal, files);
        },
        ::testing::ExitedWithCode(c.status), "");
    EXPECT_EQ(testing::contentsOf(terminalPath), c.terminal);
    EXPECT_EQ(testing::contentsOf(outputPath), c.standardOutput);
}

INSTANTIATE_TEST_SUITE_P(Dialogues, Dialogue, ::testing::ValuesIn(DialogueCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vigenere
