#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

namespace vfejt {

// Keys to try before searching: words of lists, folded to letters 0..25,
// each once, kept by length so that all keys of one length lie side by side.
class WordKeys {
public:
    static constexpr std::size_t Longest = 32;  // longer words are no keys anyone uses

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Every key of the length (1..Longest), one after another, in the order added.
    std::span<const std::uint8_t> ofLength(std::size_t length) const { return byLength_[length]; }
    bool contains(std::span<const std::uint8_t> key) const;
    // False when the key is there already, empty or too long.
    bool add(std::span<const std::uint8_t> key);

private:
    // Keys are told apart by a 64-bit hash: among a few hundred thousand
    // words a collision is practically impossible.
    static std::uint64_t hashOf(std::span<const std::uint8_t> key);

    std::array<std::vector<std::uint8_t>, Longest + 1> byLength_;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> slots_;  // the keys' hashes, open addressing; 0: free
};

// Adds the words of one list: one word a line, in UTF-8; whatever follows a
// '/' (a hunspell dictionary's affix flags) or a tab is no part of the word,
// and a first line that is only a number (a hunspell dictionary's count) is
// skipped. A word yields the letters the program keeps of it (as a key);
// words with fewer than `shortest` letters are left out.
void addWordKeys(WordKeys& words, std::istream& list, std::size_t shortest = 3);

}  // namespace vfejt
