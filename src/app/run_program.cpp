/*
 * Sets up the process around the dialogue: signal handlers first, then the terminal, the charset
 * and the file port. A terminal that does not open ends the process with a message on standard
 * error and the NoTerminal status; otherwise control passes to the dialogue.
 */
#include "app/run_program.hpp"

#include <unistd.h>

#include <string_view>

#include "app/charset_text.hpp"
#include "app/dialogue.hpp"
#include "app/dialogue_texts.hpp"
#include "app/exit_status.hpp"
#include "app/failure_reason.hpp"
#include "app/locale_charset.hpp"
#include "app/process_signals.hpp"
#include "app/tty_terminal.hpp"
#include "cipher/posix_file_port.hpp"

namespace vigenere {

namespace {

[[noreturn]] void endWithoutTerminal(std::string_view message, std::string_view reason = {}) {
    // On this path the charset has not been chosen yet, and the message is written in it.
    adoptLocaleCharset();
    writeInTerminalCharset(STDERR_FILENO, message);
    writeInTerminalCharset(STDERR_FILENO, reason);
    _exit(ExitStatus::NoTerminal);
}

}  // namespace

void runProgram() {
    installProcessSignals();

    TtyTerminal terminal;
    TtyTerminal::Opening opening = terminal.open();
    switch (opening.result) {
        case TtyTerminal::Opening::Result::noTerminal:
            // No break is needed after these calls: endWithoutTerminal does not return.
            endWithoutTerminal(NoTerminalMessage);
        case TtyTerminal::Opening::Result::inUse:
            endWithoutTerminal(TerminalInUseMessage);
        case TtyTerminal::Opening::Result::failed:
            endWithoutTerminal(TerminalFailureMessage, failureReason(opening.error));
        case TtyTerminal::Opening::Result::opened:
            break;
    }
    adoptLocaleCharset();
    PosixFilePort files;
    runDialogue(terminal, files);
}

}  // namespace vigenere
