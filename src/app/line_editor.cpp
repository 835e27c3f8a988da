#include "app/line_editor.hpp"

#include "text/control_bytes.hpp"

namespace vigenere {

namespace {

using namespace ControlByte;

constexpr std::uint8_t FirstCharacter = 0x20;

struct Editor {
    ScreenCursor& cursor;
    LineBuffer& buffer;
    int topRow = cursor.row;  // the row the line began on
    std::uint8_t length = 0;
    OutputBuffer out{};
    int width = 80;
};

void appendCharacter(Editor& editor, std::uint8_t byte) {
    editor.buffer.bytes[editor.length] = byte;
    ++editor.length;
    if (editor.length > editor.buffer.recallLimit) {
        editor.buffer.recallLimit = editor.length;
    }
    appendText(editor.out, editor.cursor, editor.width, std::span(&byte, 1));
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

void erase(Editor& editor) {
    if (editor.length > 0) {
        --editor.length;
        appendErase(editor.out, editor.cursor, editor.width, editor.topRow);
    }
}

void endLine(Editor& editor) {
    editor.buffer.bytes[editor.length] = CarriageReturn;
    editor.buffer.bytes[editor.length + 1] = LineFeed;
    editor.buffer.recallLimit = static_cast<std::uint8_t>(editor.length + 2);
    const std::uint8_t lineEnd[] = {CarriageReturn, LineFeed};
    appendText(editor.out, editor.cursor, editor.width, lineEnd);
}

// The shell had the terminal while the program was stopped: its lines now
// stand where the line was, and the cursor is on a row of its own. The line
// is shown again from the start of that row, so that what is on the screen
// is what is being edited.
void redrawLine(Editor& editor) {
    const std::uint8_t carriageReturn[] = {CarriageReturn};
    appendText(editor.out, editor.cursor, editor.width, carriageReturn);
    editor.topRow = editor.cursor.row;
    appendText(editor.out, editor.cursor, editor.width,
               std::span(editor.buffer.bytes.data(), editor.length));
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

EditedLine editLine(TerminalPort& terminal, KeyReader& keys, ScreenCursor& cursor,
                    LineBuffer& buffer) {
    Editor editor{cursor, buffer};
    for (;;) {
        KeyRead read = readKey(terminal, keys);
        if (read.status == KeyRead::Status::breakKey) {
            return {EditedLine::End::breakKey, lineOf(editor)};
        }
        if (read.status == KeyRead::Status::lost) {
            return {EditedLine::End::lost, lineOf(editor)};
        }
        editor.out.size = 0;
        // Every key sees the width of the moment, even one that writes nothing,
        // so a narrowing is never missed between two writes.
        editor.width = effectiveWidth(terminal.screenWidth());
        fitCursorToWidth(cursor, editor.width);
        if (read.status == KeyRead::Status::resumed) {
            redrawLine(editor);
            if (!terminal.write(editor.out.view())) {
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
                erase(editor);
                break;
            case EditAction::eraseLine:
                while (editor.length > 0) {
                    erase(editor);
                }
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
        if (editor.out.size > 0 && !terminal.write(editor.out.view())) {
            return {EditedLine::End::lost, lineOf(editor)};
        }
        if (action == EditAction::enter) {
            return {EditedLine::End::enter, lineOf(editor)};
        }
    }
}

}  // namespace vigenere
