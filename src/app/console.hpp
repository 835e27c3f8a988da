#pragma once

#include "app/key_reader.hpp"
#include "app/line_editor.hpp"
#include "app/screen_writer.hpp"
#include "app/terminal_port.hpp"
#include "text/result_code.hpp"
#include "text/short_text.hpp"

namespace vigenere {

// The dialogue's screen and keyboard. Its operations always succeed (result
// 0); the ways they can end the program instead are the break key, acted on
// at the end of a key read or a writeLine, and a lost terminal.
struct Console {
    TerminalPort* terminal = nullptr;
    ScreenCursor cursor;
    KeyReader keys;
    LineBuffer lineBuffer;
};

// The terminal is already open; from here on the break key is caught.
Console openConsole(TerminalPort& terminal);

void clearScreen(Console& console);

ResultCode writeLine(Console& console, const ShortText& text);

struct LineRead {
    ShortText line;
    ResultCode code;
};

LineRead readLine(Console& console);

}  // namespace vigenere
