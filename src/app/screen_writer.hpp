#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/terminal_port.hpp"

namespace vigenere {

// The column the console has put the cursor in, counted from 0. The console
// tracks it itself, so that it never depends on how a terminal handles its
// last column.
struct ScreenCursor {
    int column = 0;
    // Rows moved down (a wrap or LF) less rows moved up: only differences count.
    int row = 0;
};

// One piece of terminal output, built in a fixed buffer and written at once.
// Large enough for the worst single piece: a full text of 255 bytes at width 1
// (glyph, CR, LF per byte) or the removal of 126 characters across rows.
struct OutputBuffer {
    std::array<char, 4096> bytes{};
    std::size_t size = 0;

    std::string_view view() const { return {bytes.data(), size}; }
};

void append(OutputBuffer& out, std::string_view bytes);

// A width of 0 (a terminal that does not know) counts as 80 columns.
int effectiveWidth(int reportedWidth);

// A terminal keeps its cursor inside a narrower window: after a resize the
// tracked column may lie past the new last column and is brought back to it.
void fitCursorToWidth(ScreenCursor& cursor, int width);

// Appends code page 437 bytes as the screen shows them: a glyph moves the
// cursor right and, after the last column, at once to the start of the next
// row; BEL rings, BS moves left but not past the first column, CR returns, LF
// moves down in the same column.
void appendText(OutputBuffer& out, ScreenCursor& cursor, int width,
                std::span<const std::uint8_t> bytes);

// Blanks the character before the cursor and leaves the cursor on its cell;
// a character at the end of the row above is reached by cursor up and an
// absolute column, since BS cannot cross a row. Never above `topRow`, the row
// where the line began: after a resize the rows no longer match the line, and
// what lies above it (the prompt) must not be blanked.
void appendErase(OutputBuffer& out, ScreenCursor& cursor, int width, int topRow);

// Erase the visible screen and home the cursor.
void appendClearScreen(OutputBuffer& out, ScreenCursor& cursor);

}  // namespace vigenere
