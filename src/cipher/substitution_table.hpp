#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vigenere {

inline constexpr int LetterCount = 26;

// The table's letters are the 26 capitals only; small letters are other bytes.
constexpr bool isCapitalLetter(std::uint8_t byte) { return byte >= 'A' && byte <= 'Z'; }

// 26 x 26 cells, row A first and within a row the columns A to Z. The row is a
// letter of the text, the column a letter of the key. A cell holds whatever
// byte the table file had there; nothing checks that it is a letter.
struct SubstitutionTable {
    std::array<std::uint8_t, LetterCount * LetterCount> cells{};

    friend constexpr bool operator==(const SubstitutionTable&, const SubstitutionTable&) = default;
};

// The cell of the row and column counted from 0 (A is 0); both below 26.
constexpr std::size_t cellIndexOf(int rowIndex, int columnIndex) {
    return static_cast<std::size_t>(rowIndex) * LetterCount + static_cast<std::size_t>(columnIndex);
}

// The same with the row and column as capital letters ('A' to 'Z').
constexpr std::size_t cellIndexOfLetters(std::uint8_t rowLetter, std::uint8_t columnLetter) {
    return cellIndexOf(rowLetter - 'A', columnLetter - 'A');
}

constexpr std::uint8_t cellAtLetters(const SubstitutionTable& table, std::uint8_t rowLetter,
                                     std::uint8_t columnLetter) {
    return table.cells[cellIndexOfLetters(rowLetter, columnLetter)];
}

// The same with the row and column counted from 0, for loops over the table.
constexpr std::uint8_t cellAtIndex(const SubstitutionTable& table, int rowIndex, int columnIndex) {
    return table.cells[cellIndexOf(rowIndex, columnIndex)];
}

// Looked for in the current directory only, exactly as written.
inline constexpr std::string_view TableFileName = "vtabla.dat";

}  // namespace vigenere
