/*
 * Puts the dialogue's lines on the terminal and reads the typed ones back. Output is gathered in
 * an OutputBuffer and handed over in one write, while the cursor in Console is shared by these
 * writes and the line editor. A break or a lost terminal ends the process here, so callers only
 * ever get Success.
 */
#include "app/console.hpp"

#include "app/dialogue_texts.hpp"
#include "app/exit_status.hpp"
#include "app/process_signals.hpp"
#include "text/control_bytes.hpp"

namespace vigenere {

namespace {

constexpr std::uint8_t LineEnd[] = {ControlByte::CarriageReturn, ControlByte::LineFeed};

[[noreturn]] void endOnBreak(Console& console) {
    clearBreakRequest();
    console.terminal->discardTypedAhead();
    OutputBuffer out;
    int width = effectiveWidth(console.terminal->screenWidth());
    appendText(out, console.cursor, width, BreakEcho.view());
    appendText(out, console.cursor, width, LineEnd);
    // The result is ignored: even if this write fails, the process ends with Interrupted, not
    // TerminalLost.
    console.terminal->write(out.view());
    endProcess(ExitStatus::Interrupted);
}

void writeOrEnd(Console& console, const OutputBuffer& out) {
    if (!console.terminal->write(out.view())) {
        endProcess(ExitStatus::TerminalLost);
    }
}

}  // namespace

Console openConsole(TerminalPort& terminal) {
    Console console;
    console.terminal = &terminal;
    // A break requested before the console opened is dropped.
    clearBreakRequest();
    setInterruptEndsAtOnce(false);
    return console;
}

void clearScreen(Console& console) {
    OutputBuffer out;
    appendClearScreen(out, console.cursor);
    writeOrEnd(console, out);
}

ResultCode writeLine(Console& console, const ShortText& text) {
    OutputBuffer out;
    int width = effectiveWidth(console.terminal->screenWidth());
    appendText(out, console.cursor, width, text.view());
    appendText(out, console.cursor, width, LineEnd);
    writeOrEnd(console, out);
    // Checked only once the line is out, so the break echo follows a complete line.
    if (console.terminal->breakPending()) {
        endOnBreak(console);
    }
    return Success;
}

LineRead readLine(Console& console) {
    EditedLine edited =
        editLine(*console.terminal, console.keys, console.cursor, console.lineBuffer);
    switch (edited.end) {
        // No break statement: endOnBreak does not return.
        case EditedLine::End::breakKey:
            endOnBreak(console);
        case EditedLine::End::lost:
            endProcess(ExitStatus::TerminalLost);
        case EditedLine::End::enter:
            break;
    }
    return {edited.line, Success};
}

}  // namespace vigenere
