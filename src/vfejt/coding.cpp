#include "vfejt/coding.hpp"

#include "text/cp437.hpp"

namespace vfejt {

CodingSink::CodingSink(const vigenere::SubstitutionTable& table,
                       const std::vector<std::uint8_t>& key, CodingLayout layout, Output& out)
    : table_(table), layout_(layout), out_(out) {
    for (std::uint8_t letter : key) {
        keyColumns_.push_back(letter - 'A');
    }
}

void CodingSink::putCell(std::uint8_t letter) {
    std::uint8_t cell = vigenere::cellAtIndex(table_, letter - 'A', keyColumns_[keyPosition_]);
    if (++keyPosition_ == keyColumns_.size()) {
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
        // A table may hold any byte: it is shown as the program's console shows it.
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
    feedText(
        text, bytes, [this](std::uint8_t letter) { putCell(letter); }, [this] { endLine(); });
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
