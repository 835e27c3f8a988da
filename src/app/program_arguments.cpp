#include "app/program_arguments.hpp"

#include <unistd.h>

#include <cstddef>

#include "app/charset_text.hpp"
#include "app/dialogue_texts.hpp"
#include "app/exit_status.hpp"
#include "app/failure_reason.hpp"
#include "app/installed_table.hpp"
#include "app/locale_charset.hpp"
#include "posix/write_all.hpp"
#include "text/project_version.hpp"
#include "text/shell_quoted_name.hpp"

namespace vigenere {

namespace {

// The argument as the tools show a name: as a shell would take it back, so
// that no control byte in it acts on the terminal and the message stays one
// line; in quotes of its own when it needs none.
void writeWrongArgument(std::string_view argument) {
    auto put = [](std::string_view piece) { writeAll(STDERR_FILENO, piece); };
    bool quote = isShownAsItIs(argument);
    writeInTerminalCharset(STDERR_FILENO, WrongArgumentMessage);
    put(quote ? "'" : "");
    putShellQuotedName(argument, put);
    put(quote ? "'" : "");
    writeInTerminalCharset(STDERR_FILENO, WrongArgumentAdvice);
}

// An answer that did not reach its reader is no answer: it is told on
// standard error, whose own failure is past telling.
[[noreturn]] void endAnswer(int error) {
    if (error == 0) {
        _exit(ExitStatus::Answered);
    }
    adoptLocaleCharset();  // the version is ASCII and needed no charset until now
    writeInTerminalCharset(STDERR_FILENO, AnswerNotWrittenMessage);
    writeInTerminalCharset(STDERR_FILENO, failureReason(error));
    _exit(ExitStatus::AnswerNotWritten);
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
    switch (reading.ask) {
        case ArgumentsAsk::dialogue:
            return;
        case ArgumentsAsk::help: {
            adoptLocaleCharset();
            int error = writeInTerminalCharset(STDOUT_FILENO, HelpBeforeTablePath);
            error = error != 0 ? error
                               : writeAllOrErrorNumber(STDOUT_FILENO, installedTablePath().view());
            error = error != 0 ? error : writeInTerminalCharset(STDOUT_FILENO, HelpAfterTablePath);
            endAnswer(error);
        }
        case ArgumentsAsk::version: {
            int error = writeAllOrErrorNumber(STDOUT_FILENO, "vigenere ");
            error = error != 0 ? error : writeAllOrErrorNumber(STDOUT_FILENO, ProjectVersion);
            error = error != 0 ? error : writeAllOrErrorNumber(STDOUT_FILENO, "\n");
            endAnswer(error);
        }
        case ArgumentsAsk::wrongArgument:
            adoptLocaleCharset();
            writeWrongArgument(reading.wrongArgument);
            _exit(ExitStatus::WrongArgument);
    }
}

}  // namespace vigenere
