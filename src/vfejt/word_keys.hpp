#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vfejt {

// Keys to try before searching: words of a list, folded to letters 0..25,
// each once, in the order first seen.
struct WordKeys {
    std::vector<std::vector<std::uint8_t>> keys;
    std::unordered_set<std::string> members;  // the same keys as strings of letters 0..25

    bool contains(const std::vector<std::uint8_t>& key) const {
        return members.contains(std::string(key.begin(), key.end()));
    }
};

// Adds the words of one list: one word a line, in UTF-8; whatever follows a
// '/' (a hunspell dictionary's affix flags) or a tab is no part of the word,
// and a first line that is only a number (a hunspell dictionary's count) is
// skipped. A word yields the letters the program keeps of it (as a key); words with
// fewer than `shortest` letters are left out.
void addWordKeys(WordKeys& words, std::istream& list, std::size_t shortest = 3);

}  // namespace vfejt
