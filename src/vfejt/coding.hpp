#pragma once

#include <cstdint>
#include <vector>

#include "cipher/substitution_table.hpp"
#include "vfejt/input_files.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

struct CodingLayout {
    bool eachLine = false;  // the key starts again on every line
    int group = 0;          // letters per group, ten groups a line; 0: lines as they come
};

inline constexpr int GroupsPerLine = 10;

// Encodes (or, with the decoding table, decodes) the letters of the text as it
// streams by: each letter through the table, in its row, in the column of the
// key letter at its position. Without groups every input line gives one
// output line of its letters.
class CodingSink final : public TextSink {
public:
    CodingSink(const vigenere::SubstitutionTable& table, const std::vector<std::uint8_t>& key,
               CodingLayout layout, Output& out);

    void take(Utf8Letters& text, std::span<const std::uint8_t> bytes) override;
    void endFile(bool openLine) override;
    bool stopped() const override { return failed(out_); }
    void showSoFar() override { drain(out_); }
    // After the last file: ends the last line of groups.
    void endMessage();

private:
    // One letter at a time, for groups and for cells that are no letter.
    void putCell(std::uint8_t letter);
    void endLine();
    // The common case, with its state in locals.
    void takeLines(Utf8Letters& text, std::span<const std::uint8_t> bytes);

    // The cells under each key letter in turn: [key position * 32 + (text
    // letter & 0x1F)], so 'A' to 'Z' are 1 to 26 and 0, no letter, is a slot too.
    static constexpr std::size_t RowStride = 32;
    std::vector<std::uint8_t> keyCells_;
    bool allLetters_ = true;  // every cell a letter: no glyph to look up
    std::size_t keyPosition_ = 0;
    CodingLayout layout_;
    Output& out_;
    int lettersInGroup_ = 0;
    int groupsInLine_ = 0;
    bool lineOpen_ = false;  // output written since the last line end
};

}  // namespace vfejt
