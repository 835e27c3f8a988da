// The line editor over random key streams, through a scripted terminal whose
// screen is a plain model of what the written bytes do: glyphs, CR, LF, BS,
// ESC [ A (up) and ESC [ n G (to column n). The model is tall enough for any
// line, and says so when asked its rows, so nothing scrolls away. After every write the model's
// cursor is where the editor thinks it is and inside the screen; when a line ends the screen shows
// exactly the line, and the line is 0 to 126 bytes of 0x20 to 0xFF.
//
// The first input byte is the width; then each byte is a terminal byte,
// except four that script the terminal instead:
//   0xFD w  the window is resized to width w % 90 (0 reads as 80 columns),
//           and the editor sees the new width before it is told of the resize;
//   0xFA w  the same, and the editor is told (SIGWINCH): a line it then
//           draws anew on a fresh row starts a fresh model there;
//   0xFE    while a key sequence waits for its rest, the wait runs out (any
//           other time it is the byte 0xFE, which no key starts with);
//   0xFC    the break key;
//   0xFB    the program was stopped and runs again: the shell has written
//           over the screen and left the cursor at the start of a new row,
//           so the model starts afresh there and the line must be redrawn.
// Lines follow each other in one line buffer, so recall meets earlier lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/key_reader.hpp"
#include "app/line_editor.hpp"
#include "app/screen_writer.hpp"
#include "app/terminal_port.hpp"
#include "fuzz_check.hpp"
#include "text/cp437.hpp"

namespace {

using namespace vigenere;
using fuzzing::require;

constexpr std::uint8_t ResizeCommand = 0xFD;
constexpr std::uint8_t TimeoutCommand = 0xFE;
constexpr std::uint8_t BreakCommand = 0xFC;
constexpr std::uint8_t ResumeCommand = 0xFB;
constexpr std::uint8_t ResizeNoticeCommand = 0xFA;
constexpr int ModelRows = 1000;
constexpr int WidthChoices = 90;
constexpr std::uint8_t Blank = 0x20;

int columnsOf(int reported) { return reported == 0 ? 80 : reported; }

// The code page 437 byte (0x20 to 0xFF) whose glyph a character is.
std::optional<std::uint8_t> byteOfGlyph(char32_t character) {
    for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
        if (Cp437Glyphs[byte] == character) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

// A terminal with the usual deferred wrap: a glyph in the last column leaves
// the cursor there, waiting; the next byte decides what happens. The editor
// must never leave that decision to the terminal, whose rules differ.
class ScreenModel {
public:
    void resize(int width) {
        width_ = width;
        resized_ = true;
        // A terminal keeps the cursor inside a narrower window.
        if (column_ >= width_) {
            column_ = width_ - 1;
        }
    }

    void setWidth(int width) { width_ = width; }
    int width() const { return width_; }

    void clear() {
        rows_.clear();
        row_ = 0;
        column_ = 0;
        waitingToWrap_ = false;
        resized_ = false;
    }

    // After a resize the rows drawn at the old width are not redrawn, so the
    // editor's idea of them is no longer the screen's (a documented limit).
    bool resized() const { return resized_; }

    void interpret(std::string_view out) {
        std::size_t i = 0;
        while (i < out.size()) {
            auto byte = static_cast<std::uint8_t>(out[i]);
            if (byte == 0x0D) {
                column_ = 0;
                waitingToWrap_ = false;
                ++i;
            } else if (byte == 0x0A) {
                ++row_;
                waitingToWrap_ = false;
                ++i;
            } else if (byte == 0x08) {
                // Terminals differ on BS after the last column, and none crosses a row.
                require(!waitingToWrap_ && column_ > 0, "BS only moves within a row");
                --column_;
                ++i;
            } else if (byte == 0x1B) {
                i = controlSequence(out, i);
            } else {
                i = glyph(out, i);
            }
        }
        require(!waitingToWrap_, "no write leaves the terminal waiting to wrap");
    }

    int column() const { return column_; }
    int row() const { return row_; }

    // The cell at (row, column), blank where nothing was written.
    std::uint8_t cell(int row, int column) const {
        if (static_cast<std::size_t>(row) >= rows_.size()) {
            return Blank;
        }
        return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

    int rowsUsed() const { return static_cast<int>(rows_.size()); }

private:
    std::size_t controlSequence(std::string_view out, std::size_t i) {
        require(i + 2 < out.size() && out[i + 1] == '[', "only CSI sequences are written, whole");
        std::size_t at = i + 2;
        int number = 0;
        int digits = 0;
        while (at < out.size() && out[at] >= '0' && out[at] <= '9') {
            number = number * 10 + (out[at] - '0');
            require(++digits <= 6, "a column number of sensible length");
            ++at;
        }
        require(at < out.size(), "a CSI sequence is written whole");
        if (out[at] == 'A' && digits == 0) {
            require(row_ > 0, "cursor up never leaves the rows of the line, resized or not");
            --row_;
        } else if (out[at] == 'G' && digits > 0) {
            require(number >= 1 && number <= width_, "a column move stays on the screen");
            column_ = number - 1;
        } else {
            require(false, "the editor writes no other sequence");
        }
        waitingToWrap_ = false;
        return at + 1;
    }

    std::size_t glyph(std::string_view out, std::size_t i) {
        auto lead = static_cast<std::uint8_t>(out[i]);
        std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        require(lead < 0x80 || lead >= 0xC2, "glyphs are well-formed UTF-8");
        require(i + size <= out.size(), "a glyph is written whole");
        char32_t character = size == 1 ? lead : lead & (0x7Fu >> size);
        for (std::size_t k = 1; k < size; ++k) {
            auto next = static_cast<std::uint8_t>(out[i + k]);
            require((next & 0xC0) == 0x80, "glyphs are well-formed UTF-8");
            character = (character << 6) | (next & 0x3Fu);
        }
        std::optional<std::uint8_t> byte = byteOfGlyph(character);
        require(byte.has_value(), "every glyph is that of a byte from 0x20 up");
        require(!waitingToWrap_, "a glyph is never left to the terminal's own wrap");
        // Above the line's first row the editor can only be after a resize;
        // what it writes there is not kept.
        if (row_ >= 0) {
            while (rows_.size() <= static_cast<std::size_t>(row_)) {
                std::array<std::uint8_t, WidthChoices> blank{};
                blank.fill(Blank);
                rows_.push_back(blank);
            }
            rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = *byte;
        }
        if (column_ == width_ - 1) {
            waitingToWrap_ = true;
        } else {
            ++column_;
        }
        return i + size;
    }

    std::vector<std::array<std::uint8_t, WidthChoices>> rows_;
    int width_ = 80;
    int row_ = 0;
    int column_ = 0;
    bool waitingToWrap_ = false;
    bool resized_ = false;
};

class ScriptedTerminal final : public TerminalPort {
public:
    ScriptedTerminal(std::span<const std::uint8_t> script, int width, const ScreenCursor& cursor)
        : script_(script), width_(width), cursor_(cursor) {
        screen.setWidth(columnsOf(width_));
    }

    ByteRead readByte(ReadWait wait) override {
        for (;;) {
            if (next_ == script_.size()) {
                return {ByteRead::Status::lost, 0};
            }
            std::uint8_t byte = script_[next_++];
            if ((byte == ResizeCommand || byte == ResizeNoticeCommand) && next_ < script_.size()) {
                width_ = script_[next_++] % WidthChoices;
                resizePending_ = true;
                if (byte == ResizeNoticeCommand) {
                    redrawMayFollow_ = true;
                    return {ByteRead::Status::resized, 0};
                }
                continue;
            }
            if (byte == BreakCommand) {
                breakKey_ = true;
                return {ByteRead::Status::breakKey, 0};
            }
            if (byte == ResumeCommand) {
                // The shell wrote at the width of the moment, resize included.
                startLine();
                return {ByteRead::Status::resumed, 0};
            }
            if (byte == TimeoutCommand && wait == ReadWait::briefly) {
                return {ByteRead::Status::timedOut, 0};
            }
            return {ByteRead::Status::byte, byte};
        }
    }

    bool write(std::string_view bytes) override {
        require(!bytes.empty(), "no empty writes");
        // The line drawn anew after a resize: CR LF to a fresh row, then CR
        // and the line (an Enter alone is CR LF and nothing more).
        constexpr std::string_view FreshRow = "\r\n\r";
        if (redrawMayFollow_ && bytes.size() > FreshRow.size() && bytes.starts_with(FreshRow)) {
            screen.interpret(FreshRow);
            screen.clear();
            screen.setWidth(columnsOf(width_));
            bytes.remove_prefix(FreshRow.size());
        }
        redrawMayFollow_ = false;
        screen.interpret(bytes);
        require(screen.column() == cursor_.column, "the editor knows where the cursor is");
        require(cursor_.column >= 0 && cursor_.column < columnsOf(width_),
                "the cursor stays on the screen");
        return true;
    }

    // The editor asks the width once per key, before it writes anything: the
    // model takes the new size then, so that a key that writes nothing after
    // a resize (a removal that cannot climb above the line) still counts as
    // resized. Sizes the window had between two asks are never seen by the
    // editor, and their clamping of the cursor is a guess of the terminal's.
    int screenWidth() override {
        if (resizePending_) {
            screen.resize(columnsOf(width_));
            resizePending_ = false;
        }
        return width_;
    }
    int screenRows() override { return ModelRows; }
    // Key bytes up to the next scripted event count as received together.
    bool inputPending() override {
        if (next_ == script_.size()) {
            return false;
        }
        std::uint8_t byte = script_[next_];
        return byte != ResizeCommand && byte != ResizeNoticeCommand && byte != BreakCommand &&
               byte != ResumeCommand && byte != TimeoutCommand;
    }
    bool breakPending() override { return breakKey_; }
    void discardTypedAhead() override {}
    void stopReadingAhead() override {}

    // A line starts on a fresh model at the width of the moment: a resize
    // between two lines leaves no row drawn at another width.
    void startLine() {
        screen.clear();
        screen.setWidth(columnsOf(width_));
        resizePending_ = false;
    }

    bool finished() const { return next_ == script_.size() || breakKey_; }

    ScreenModel screen;

private:
    std::span<const std::uint8_t> script_;
    std::size_t next_ = 0;
    int width_;
    const ScreenCursor& cursor_;
    bool breakKey_ = false;
    bool resizePending_ = false;
    bool redrawMayFollow_ = false;
};

void checkLine(const EditedLine& edited) {
    require(edited.line.length <= MaxLineLength, "a line holds at most 126 characters");
    for (std::uint8_t byte : edited.line.view()) {
        require(byte >= 0x20, "a line holds bytes from 0x20 to 0xFF only");
    }
}

// The rows from the line's first show its characters in order and blanks after them.
void checkScreenShowsLine(const ScriptedTerminal& terminal, const EditedLine& edited) {
    const ScreenModel& screen = terminal.screen;
    const int width = screen.width();
    const int length = edited.line.length;
    for (int row = 0; row < screen.rowsUsed(); ++row) {
        for (int column = 0; column < width; ++column) {
            int position = row * width + column;
            std::uint8_t expected =
                position < length ? edited.line.bytes[static_cast<std::size_t>(position)] : Blank;
            require(screen.cell(row, column) == expected, "the screen shows exactly the line");
        }
    }
    int endRow = length / width;
    int endColumn = length % width;
    if (edited.end == EditedLine::End::enter) {
        require(screen.row() == endRow + 1 && screen.column() == 0,
                "Enter leaves the cursor at the start of the row below the line");
    } else {
        require(screen.row() == endRow && screen.column() == endColumn,
                "the cursor stands right after the line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    ScreenCursor cursor;
    ScriptedTerminal terminal(std::span(data + 1, size - 1), data[0] % WidthChoices, cursor);
    KeyReader keys;
    LineBuffer buffer;
    while (!terminal.finished()) {
        terminal.startLine();
        require(cursor.column == 0, "every line starts in the first column");
        EditedLine edited = editLine(terminal, keys, cursor, buffer);
        checkLine(edited);
        require(buffer.recallLimit <= buffer.bytes.size(), "the recall stays in the line buffer");
        if (!terminal.screen.resized()) {
            checkScreenShowsLine(terminal, edited);
        }
        if (edited.end != EditedLine::End::enter) {
            break;
        }
    }
    return 0;
}
