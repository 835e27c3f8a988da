#include "app/screen_writer.hpp"

#include <cassert>
#include <charconv>
#include <cstring>

#include "app/terminal_charset.hpp"
#include "text/control_bytes.hpp"
#include "text/cp437.hpp"

namespace vigenere {

// The terminal vocabulary of the program, all of it:
//   ESC [ H      cursor to the top-left cell
//   ESC [ 2 J    erase the visible screen (the scrollback is left alone)
//   ESC [ A      cursor up one row
//   ESC [ n G    cursor to column n (from 1) of its row
//   BEL BS CR LF as themselves; the terminal's output processing is off.

namespace {

void appendColumnMove(OutputBuffer& out, int column) {
    std::array<char, 16> number{};
    auto [end, error] = std::to_chars(number.data(), number.data() + number.size(), column + 1);
    (void)error;  // the buffer holds any int
    append(out, "\x1b[");
    append(out, std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
    append(out, "G");
}

// The UTF-8 of every glyph, encoded once at compile time: the echo of a key
// and every line written go through here a byte at a time.
constexpr std::array<Utf8Sequence, 256> Cp437Utf8 = [] {
    std::array<Utf8Sequence, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = utf8Of(Cp437Glyphs[byte]);
    }
    return table;
}();

// `charset` is the terminal's single-byte charset, or null for UTF-8.
void appendGlyph(OutputBuffer& out, const SingleByteCharset* charset, std::uint8_t byte) {
    if (charset != nullptr) {
        const char glyph = static_cast<char>(charset->glyphBytes[byte]);
        append(out, std::string_view(&glyph, 1));
        return;
    }
    const Utf8Sequence& glyph = Cp437Utf8[byte];
    if (out.bytes.size() - out.size < glyph.bytes.size()) {
        append(out, glyph.view());  // at the buffer's end: what fits
        return;
    }
    // All four bytes at once, a fixed-size copy with no call; the cursor
    // moves past the glyph's own.
    std::memcpy(out.bytes.data() + out.size, glyph.bytes.data(), glyph.bytes.size());
    out.size += glyph.size;
}

}  // namespace

void fitCursorToWidth(ScreenCursor& cursor, int width) {
    if (cursor.column >= width) {
        cursor.column = width - 1;
    }
}

void append(OutputBuffer& out, std::string_view bytes) {
    std::size_t room = out.bytes.size() - out.size;
    // The buffer is sized for the largest piece there is; a piece that does
    // not fit is a sizing mistake, which the tests and fuzzers must see. A
    // release build keeps what fits rather than write past the buffer.
    assert(bytes.size() <= room);
    std::size_t taken = bytes.size() < room ? bytes.size() : room;
    bytes.copy(out.bytes.data() + out.size, taken);
    out.size += taken;
}

int effectiveWidth(int reportedWidth) { return reportedWidth > 0 ? reportedWidth : 80; }

void appendText(OutputBuffer& out, ScreenCursor& cursor, int width,
                std::span<const std::uint8_t> bytes) {
    fitCursorToWidth(cursor, width);
    const SingleByteCharset* charset = singleByteTerminalCharset();
    for (std::uint8_t byte : bytes) {
        switch (byte) {
            case ControlByte::Bell:
                append(out, "\a");
                break;
            case ControlByte::Backspace:
                if (cursor.column > 0) {
                    --cursor.column;
                    append(out, "\b");
                }
                break;
            case ControlByte::CarriageReturn:
                cursor.column = 0;
                append(out, "\r");
                break;
            case ControlByte::LineFeed:
                ++cursor.row;
                append(out, "\n");
                break;
            default:
                appendGlyph(out, charset, byte);
                if (++cursor.column == width) {
                    cursor.column = 0;
                    ++cursor.row;
                    append(out, "\r\n");
                }
                break;
        }
    }
}

void appendErase(OutputBuffer& out, ScreenCursor& cursor, int width, int topRow) {
    fitCursorToWidth(cursor, width);
    if (cursor.column > 0) {
        --cursor.column;
        append(out, "\b \b");
        return;
    }
    if (cursor.row <= topRow) {
        return;
    }
    // The blank in the last column would leave the terminal waiting to wrap;
    // the second column move ends that and puts the cursor on the cell.
    cursor.column = width - 1;
    --cursor.row;
    append(out, "\x1b[A");
    appendColumnMove(out, cursor.column);
    append(out, " ");
    appendColumnMove(out, cursor.column);
}

void appendClearScreen(OutputBuffer& out, ScreenCursor& cursor) {
    cursor.column = 0;
    append(out, "\x1b[H\x1b[2J");
}

}  // namespace vigenere
