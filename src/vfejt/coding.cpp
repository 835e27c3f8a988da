#include "vfejt/coding.hpp"

#include "text/cp437.hpp"

namespace vfejt {

CodingSink::CodingSink(const vigenere::SubstitutionTable& table,
                       const std::vector<std::uint8_t>& key, CodingLayout layout, Output& out)
    : layout_(layout), out_(out) {
    keyCells_.assign(key.size() * RowStride, 0);
    for (std::size_t position = 0; position < key.size(); ++position) {
        for (int text = 0; text < vigenere::LetterCount; ++text) {
            std::uint8_t cell = vigenere::cellAtIndex(table, text, key[position] - 'A');
            keyCells_[position * RowStride + static_cast<std::size_t>(text) + 1] = cell;
            allLetters_ = allLetters_ && vigenere::isCapitalLetter(cell);
        }
    }
}

void CodingSink::putCell(std::uint8_t letter) {
    std::uint8_t cell = keyCells_[keyPosition_ * RowStride + (letter & 0x1Fu)];
    if (++keyPosition_ * RowStride == keyCells_.size()) {
        keyPosition_ = 0;
    }
    if (layout_.group > 0) {
        if (lettersInGroup_ == layout_.group) {
            lettersInGroup_ = 0;
            if (++groupsInLine_ == GroupsPerLine) {
                groupsInLine_ = 0;
                putByte(out_, '\n');
            } else {
                putByte(out_, ' ');
            }
        }
        ++lettersInGroup_;
    }
    lineOpen_ = true;
    if (vigenere::isCapitalLetter(cell)) {
        putByte(out_, cell);
    } else {
        // A table may hold any byte: it goes out as its code page 437 glyph,
        // control bytes included (as vtabla show writes cells), so that a cell
        // can neither end the line nor act on a terminal.
        put(out_, vigenere::utf8Of(vigenere::Cp437Glyphs[cell]).view());
    }
}

void CodingSink::endLine() {
    if (layout_.eachLine) {
        keyPosition_ = 0;
    }
    if (layout_.group == 0 || layout_.eachLine) {
        putByte(out_, '\n');
        lettersInGroup_ = 0;
        groupsInLine_ = 0;
        lineOpen_ = false;
    }
}

void CodingSink::take(Utf8Letters& text, std::span<const std::uint8_t> bytes) {
    if (layout_.group == 0 && allLetters_) {
        takeLines(text, bytes);
        return;
    }
    feedText(
        text, bytes, [this](std::uint8_t letter) { putCell(letter); }, [this] { endLine(); });
}

// What putCell and endLine do without groups, with the buffer and the key's
// place in locals: stores through a char pointer would otherwise make the
// compiler reload every member after each byte.
void CodingSink::takeLines(Utf8Letters& text, std::span<const std::uint8_t> bytes) {
    // A character writes one byte at most: with this much room the loop needs
    // no check of its own.
    if (out_.buffer.size() - out_.size < bytes.size()) {
        drain(out_);
    }
    if (out_.buffer.size() < bytes.size()) {
        takeLines(text, bytes.first(bytes.size() / 2));
        takeLines(text, bytes.subspan(bytes.size() / 2));
        return;
    }
    const std::uint8_t* cells = keyCells_.data();
    const std::size_t lastRow = keyCells_.size() - RowStride;
    const bool eachLine = layout_.eachLine;
    std::size_t row = keyPosition_ * RowStride;
    char* buffer = out_.buffer.data();
    std::size_t size = out_.size;
    feedCharacters(
        text, bytes,
        [&](std::uint8_t letter) {
            // Written whatever the character; kept only for a letter.
            bool isLetter = letter != 0;
            buffer[size] = static_cast<char>(cells[row + (letter & 0x1Fu)]);
            size += isLetter ? 1u : 0u;
            std::size_t next = row == lastRow ? 0 : row + RowStride;
            row = isLetter ? next : row;
        },
        [&] {
            buffer[size++] = '\n';
            if (eachLine) {
                row = 0;
            }
        });
    out_.size = size;
    keyPosition_ = row / RowStride;
}

void CodingSink::endFile(bool openLine) {
    if (openLine) {
        endLine();
    }
}

void CodingSink::endMessage() {
    if (lineOpen_) {
        putByte(out_, '\n');
        lineOpen_ = false;
    }
}

}  // namespace vfejt
