#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

namespace vfejt {

// Keys to try before searching: words of lists, folded to letters 0..25,
// each once, in the order first seen, stored one after another.
class WordKeys {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::span<const std::uint8_t> key(std::size_t index) const {
        std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::span(letters_).subspan(begin, ends_[index] - begin);
    }
    bool contains(std::span<const std::uint8_t> key) const;
    // False when the key is there already.
    bool add(std::span<const std::uint8_t> key);

private:
    // Keys are told apart by a 64-bit hash: among a few hundred thousand
    // words a collision is practically impossible.
    static std::uint64_t hashOf(std::span<const std::uint8_t> key);

    std::vector<std::uint8_t> letters_;
    std::vector<std::size_t> ends_;
    std::vector<std::uint64_t> slots_;  // the keys' hashes, open addressing; 0: free
};

// Adds the words of one list: one word a line, in UTF-8; whatever follows a
// '/' (a hunspell dictionary's affix flags) or a tab is no part of the word,
// and a first line that is only a number (a hunspell dictionary's count) is
// skipped. A word yields the letters the program keeps of it (as a key);
// words with fewer than `shortest` letters are left out.
void addWordKeys(WordKeys& words, std::istream& list, std::size_t shortest = 3);

}  // namespace vfejt
