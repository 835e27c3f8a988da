#pragma once

#include <array>
#include <cstdint>

#include "app/key_reader.hpp"
#include "app/screen_writer.hpp"
#include "app/terminal_port.hpp"
#include "text/short_text.hpp"

namespace vigenere {

inline constexpr std::uint8_t MaxLineLength = 126;

// The buffer every line is typed into: 126 characters and the line end CR LF.
// Its bytes stay from one line to the next and serve the recall keys; only
// typing (and the line end) overwrites them, position by position.
struct LineBuffer {
    std::array<std::uint8_t, MaxLineLength + 2> bytes{};
    // Recall takes bytes only below this position: the end of the previous line
    // with its line end, or the end of the current line once it grew past that.
    std::uint8_t recallLimit = 0;
};

enum class EditAction : std::uint8_t {
    append,
    enter,
    erase,      // Backspace, Ctrl-S
    eraseLine,  // Esc, Ctrl-A
    recallOne,  // Ctrl-D
    recallAll,  // Ctrl-F
    ignore,
};

EditAction editActionOf(Key key);

struct EditedLine {
    enum class End : std::uint8_t { enter, breakKey, lost };
    End end;
    ShortText line;  // 0 to 126 bytes of 0x20 to 0xFF, without the line end
};

// Runs the line editor at the cursor until Enter, the break key or the loss of
// the terminal. Each key's echo goes out in one write, together with those of
// the keys that came with it.
EditedLine editLine(TerminalPort& terminal, KeyReader& keys, ScreenCursor& cursor,
                    LineBuffer& buffer);

}  // namespace vigenere
