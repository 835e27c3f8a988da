#include "app/program_arguments.hpp"

#include <unistd.h>

#include <cstddef>

#include "app/installed_table.hpp"
#include "posix/write_all.hpp"
#include "text/project_version.hpp"
#include "text/shell_quoted_name.hpp"

namespace vigenere {

namespace {

constexpr int AnsweredStatus = 0;
constexpr int WrongArgumentStatus = 2;

constexpr std::string_view HelpBeforeTablePath =
    "Használat: vigenere\n"
    "           vigenere --help | --version\n"
    "\n"
    "Egy sor szöveget kódol egy kulccsal, egy 26 × 26-os helyettesítő tábla\n"
    "szerint. A táblát indításkor az aktuális mappa vtabla.dat fájljából olvassa;\n"
    "a párbeszéd magyar nyelvű, és a terminálon (/dev/tty) fut.\n"
    "\n"
    "  --help     kiírja ezt a súgót\n"
    "  --version  kiírja a program verziószámát\n"
    "\n"
    "A telepített tabula recta: ";
constexpr std::string_view HelpAfterTablePath =
    "\n"
    "Másolja oda, ahol a programot futtatja. Bővebben: man vigenere\n";

// The argument as the tools show a name: as a shell would take it back, so
// that no control byte in it acts on the terminal and the message stays one
// line; in quotes of its own when it needs none.
void writeWrongArgument(std::string_view argument) {
    auto put = [](std::string_view piece) { writeAll(STDERR_FILENO, piece); };
    bool quote = isShownAsItIs(argument);
    put("vigenere: nem várt argumentum: ");
    put(quote ? "'" : "");
    putShellQuotedName(argument, put);
    put(quote ? "'" : "");
    put(" (a program argumentum nélkül fut; súgó: vigenere --help)\n");
}

}  // namespace

ArgumentsReading readProgramArguments(std::span<const char* const> arguments) {
    if (arguments.empty()) {
        return {};
    }
    std::string_view first = arguments[0];
    ArgumentsAsk ask = first == "--help"      ? ArgumentsAsk::help
                       : first == "--version" ? ArgumentsAsk::version
                                              : ArgumentsAsk::wrongArgument;
    if (ask == ArgumentsAsk::wrongArgument) {
        return {ask, first};
    }
    if (arguments.size() > 1) {
        return {ArgumentsAsk::wrongArgument, arguments[1]};
    }
    return {ask, {}};
}

void answerProgramArguments(int argc, char** argv) {
    std::span<const char* const> arguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    ArgumentsReading reading =
        readProgramArguments(arguments.empty() ? arguments : arguments.subspan(1));
    // Nothing is checked on these writes: there is nothing left to tell.
    switch (reading.ask) {
        case ArgumentsAsk::dialogue:
            return;
        case ArgumentsAsk::help:
            writeAll(STDOUT_FILENO, HelpBeforeTablePath);
            writeAll(STDOUT_FILENO, installedTablePath().view());
            writeAll(STDOUT_FILENO, HelpAfterTablePath);
            _exit(AnsweredStatus);
        case ArgumentsAsk::version:
            writeAll(STDOUT_FILENO, "vigenere ");
            writeAll(STDOUT_FILENO, ProjectVersion);
            writeAll(STDOUT_FILENO, "\n");
            _exit(AnsweredStatus);
        case ArgumentsAsk::wrongArgument:
            writeWrongArgument(reading.wrongArgument);
            _exit(WrongArgumentStatus);
    }
}

}  // namespace vigenere
