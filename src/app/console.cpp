/*
 * Joins the line editor and the screen writer to one terminal and turns their bad endings into
 * process exits. Output is first gathered in an OutputBuffer, which moves the shared cursor along,
 * and then sent in one write. openConsole must come first, since the other operations go through
 * the terminal pointer it sets.
 */
#include "app/console.hpp"

#include "app/process_signals.hpp"
#include "text/control_bytes.hpp"

namespace vigenere {

namespace {

constexpr int BreakStatus = 255;
constexpr int LostTerminalStatus = 255;

[[noreturn]] void endOnBreak(Console& console) {
    clearBreakRequest();
    console.terminal->discardTypedAhead();
    OutputBuffer out;
    const std::uint8_t caret[] = {'^', 'C', ControlByte::CarriageReturn, ControlByte::LineFeed};
    appendText(out, console.cursor, effectiveWidth(console.terminal->screenWidth()), caret);
    // The result is not looked at: the process ends with 255 either way.
    console.terminal->write(out.view());
    closeConsoleAndExit(BreakStatus);
}

void writeOrEnd(Console& console, const OutputBuffer& out) {
    if (!console.terminal->write(out.view())) {
        closeConsoleAndExit(LostTerminalStatus);
    }
}

}  // namespace

Console openConsole(TerminalPort& terminal) {
    Console console;
    // Only the address is kept, so the terminal must outlive the console.
    console.terminal = &terminal;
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
    const std::uint8_t lineEnd[] = {ControlByte::CarriageReturn, ControlByte::LineFeed};
    appendText(out, console.cursor, width, text.view());
    appendText(out, console.cursor, width, lineEnd);
    writeOrEnd(console, out);
    // Looked at after the write, so the line is out before ^C follows it.
    if (console.terminal->breakRequested()) {
        endOnBreak(console);
    }
    return Success;
}

LineRead readLine(Console& console) {
    EditedLine edited =
        editLine(*console.terminal, console.keys, console.cursor, console.lineBuffer);
    switch (edited.end) {
        case EditedLine::End::breakKey:
            // Does not return, so control cannot fall into the next case.
            endOnBreak(console);
        case EditedLine::End::lost:
            closeConsoleAndExit(LostTerminalStatus);
        case EditedLine::End::enter:
            break;
    }
    return {edited.line, Success};
}

void closeConsoleAndExit(int status) { endProcess(status); }

}  // namespace vigenere
