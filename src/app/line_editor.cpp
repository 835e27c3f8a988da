#include "app/line_editor.hpp"

#include "text/control_bytes.hpp"

namespace vigenere {

namespace {

using namespace ControlByte;

constexpr std::uint8_t FirstCharacter = 0x20;

// A terminal that does not say how many rows it has counts as 24.
constexpr int UnknownRows = 24;

struct Editor {
    ScreenCursor& cursor;
    LineBuffer& buffer;
    int topRow = cursor.row;  // the row the line began on
    // The lowest row the line has reached: once the line is taller than the
    // window, this row is the window's last and the rows above the window's
    // first are gone.
    int lowestRow = cursor.row;
    std::uint8_t length = 0;
    OutputBuffer out{};
    int width = 80;
};

void appendLineText(Editor& editor, std::span<const std::uint8_t> bytes) {
    appendText(editor.out, editor.cursor, editor.width, bytes);
    if (editor.cursor.row > editor.lowestRow) {
        editor.lowestRow = editor.cursor.row;
    }
}

void appendCharacter(Editor& editor, std::uint8_t byte) {
    editor.buffer.bytes[editor.length] = byte;
    ++editor.length;
    if (editor.length > editor.buffer.recallLimit) {
        editor.buffer.recallLimit = editor.length;
    }
    appendLineText(editor, std::span(&byte, 1));
}

// False when the recall stops: at the limit, at a byte below 0x20, or on a full line.
bool recallOne(Editor& editor) {
    std::uint8_t position = editor.length;
    if (position >= MaxLineLength || position >= editor.buffer.recallLimit ||
        editor.buffer.bytes[position] < FirstCharacter) {
        return false;
    }
    appendCharacter(editor, editor.buffer.bytes[position]);
    return true;
}

// The line from the first column of the cursor's row: the row the line
// began on is again the one the cursor is on.
void drawLineFromRowStart(Editor& editor) {
    const std::uint8_t carriageReturn[] = {CarriageReturn};
    appendLineText(editor, carriageReturn);
    editor.topRow = editor.cursor.row;
    appendLineText(editor, std::span(editor.buffer.bytes.data(), editor.length));
}

// Whether the character before the cursor stands on a row that scrolled out
// of the window: the cursor is at the start of its row, and the row above
// lies above the window's first.
bool previousRowIsGone(Editor& editor, TerminalPort& terminal) {
    if (editor.cursor.column > 0 || editor.cursor.row <= editor.topRow) {
        return false;
    }
    int rows = terminal.screenRows();
    return editor.cursor.row - 1 < editor.lowestRow - ((rows > 0 ? rows : UnknownRows) - 1);
}

void erase(Editor& editor, TerminalPort& terminal) {
    if (editor.length == 0) {
        return;
    }
    --editor.length;
    if (previousRowIsGone(editor, terminal)) {
        // The removed character cannot be reached. The cursor's row is blank
        // (its characters were removed before), so the line, one shorter,
        // is drawn there: the window shows the end of the line as it is.
        drawLineFromRowStart(editor);
        return;
    }
    appendErase(editor.out, editor.cursor, editor.width, editor.topRow);
}

void eraseLine(Editor& editor, TerminalPort& terminal) {
    while (editor.length > 0) {
        if (previousRowIsGone(editor, terminal)) {
            // The rest lies on rows out of the window: the line starts
            // afresh on the cursor's row, which is blank.
            editor.length = 0;
            editor.topRow = editor.cursor.row;
            return;
        }
        erase(editor, terminal);
    }
}

void endLine(Editor& editor) {
    editor.buffer.bytes[editor.length] = CarriageReturn;
    editor.buffer.bytes[editor.length + 1] = LineFeed;
    editor.buffer.recallLimit = static_cast<std::uint8_t>(editor.length + 2);
    const std::uint8_t lineEnd[] = {CarriageReturn, LineFeed};
    appendLineText(editor, lineEnd);
}

// After a resize the rows no longer hold the line where the console put it
// (a terminal that reflows has moved them, one that does not has cut them),
// and nothing tells where they are. The line is drawn anew from the start of
// a fresh row: from then on the screen shows it exactly, and the rows above
// are the terminal's business. An empty line leaves the cursor where it is.
void redrawAfterResize(Editor& editor) {
    if (editor.length == 0) {
        return;
    }
    const std::uint8_t lineEnd[] = {CarriageReturn, LineFeed};
    appendLineText(editor, lineEnd);
    editor.lowestRow = editor.cursor.row;
    drawLineFromRowStart(editor);
}

ShortText lineOf(const Editor& editor) {
    return shortTextFrom(std::span(editor.buffer.bytes.data(), editor.length));
}

}  // namespace

EditAction editActionOf(Key key) {
    if (key.kind != Key::Kind::byte) {
        return EditAction::ignore;
    }
    switch (key.byte) {
        case EnterByte:
            return EditAction::enter;
        case BackspaceByte:
        case CtrlS:
            return EditAction::erase;
        case EscapeByte:
        case CtrlA:
            return EditAction::eraseLine;
        case CtrlD:
            return EditAction::recallOne;
        case CtrlF:
            return EditAction::recallAll;
        default:
            return key.byte >= FirstCharacter ? EditAction::append : EditAction::ignore;
    }
}

// Writes what the keys so far have drawn. False when the terminal is gone.
bool flush(Editor& editor, TerminalPort& terminal) {
    if (editor.out.size == 0) {
        return true;
    }
    bool written = terminal.write(editor.out.view());
    editor.out.size = 0;
    return written;
}

// The most one key can add to the output: Esc removing 126 characters at
// width 1, each by cursor up, a column move, a blank and a column move.
constexpr std::size_t LargestKeyOutput = 2048;

EditedLine editLine(TerminalPort& terminal, KeyReader& keys, ScreenCursor& cursor,
                    LineBuffer& buffer) {
    Editor editor{cursor, buffer};
    for (;;) {
        KeyRead read = readKey(terminal, keys, &editor.out);
        if (read.status == KeyRead::Status::breakKey) {
            // What was echoed stands before the "^C".
            flush(editor, terminal);
            return {EditedLine::End::breakKey, lineOf(editor)};
        }
        if (read.status == KeyRead::Status::lost) {
            return {EditedLine::End::lost, lineOf(editor)};
        }
        // Every key sees the width of the moment, even one that writes nothing,
        // so a narrowing is never missed between two writes.
        editor.width = effectiveWidth(terminal.screenWidth());
        fitCursorToWidth(cursor, editor.width);
        if (read.status == KeyRead::Status::resumed || read.status == KeyRead::Status::resized) {
            // The whole line is drawn now: echoes of keys typed ahead that
            // are not written yet would land where the line no longer is.
            editor.out.size = 0;
            if (read.status == KeyRead::Status::resumed) {
                // The shell had the terminal while the program was stopped:
                // its lines now stand where the line was, and the cursor is on
                // a row of its own, where the line is shown again.
                editor.lowestRow = editor.cursor.row;
                drawLineFromRowStart(editor);
            } else {
                redrawAfterResize(editor);
            }
            if (!flush(editor, terminal)) {
                return {EditedLine::End::lost, lineOf(editor)};
            }
            continue;
        }
        EditAction action = editActionOf(read.key);
        switch (action) {
            case EditAction::append:
                if (editor.length < MaxLineLength) {
                    appendCharacter(editor, read.key.byte);
                }
                break;
            case EditAction::enter:
                endLine(editor);
                break;
            case EditAction::erase:
                erase(editor, terminal);
                break;
            case EditAction::eraseLine:
                eraseLine(editor, terminal);
                break;
            case EditAction::recallOne:
                recallOne(editor);
                break;
            case EditAction::recallAll:
                while (recallOne(editor)) {
                }
                break;
            case EditAction::ignore:
                break;
        }
        // Keys that came together (typed ahead, pasted) are echoed together:
        // the reader writes what they drew before it waits for the terminal.
        // Each write to a terminal costs more than the drawing of a key.
        bool batchGoesOn = action != EditAction::enter &&
                           editor.out.size + LargestKeyOutput <= editor.out.bytes.size();
        if (!batchGoesOn && !flush(editor, terminal)) {
            return {EditedLine::End::lost, lineOf(editor)};
        }
        if (action == EditAction::enter) {
            return {EditedLine::End::enter, lineOf(editor)};
        }
    }
}

}  // namespace vigenere
