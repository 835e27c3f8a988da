#include "cipher/classic_tables.hpp"

namespace vigenere {

namespace {

// `shift(p, k)` may be negative; the cell is its value mod 26 as a letter.
template <typename Shift>
SubstitutionTable tableOf(Shift shift) {
    SubstitutionTable table;
    for (int text = 0; text < LetterCount; ++text) {
        for (int key = 0; key < LetterCount; ++key) {
            int value = ((shift(text, key) % LetterCount) + LetterCount) % LetterCount;
            table.cells[cellIndexOf(text, key)] = static_cast<std::uint8_t>('A' + value);
        }
    }
    return table;
}

}  // namespace

SubstitutionTable rectaTable() {
    return tableOf([](int text, int key) { return text + key; });
}

SubstitutionTable beaufortTable() {
    return tableOf([](int text, int key) { return key - text; });
}

SubstitutionTable variantBeaufortTable() {
    return tableOf([](int text, int key) { return text - key; });
}

}  // namespace vigenere
