#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vfejt {

// The letters (0..25) of one ciphertext, one byte each, kept whole since the
// plaintext of the whole text is written. A first block grows as a vector
// does, so a line of a hundred letters takes what it always took; beyond it
// the letters go into blocks of a fixed size, each reserved whole, so that a
// text of any length is never copied to grow and leaves at most one block
// partly unused (a vector's doubling reserves up to twice the text, and
// holds the old copy beside the new one while it moves).
class CiphertextLetters {
public:
    static constexpr std::size_t BlockSize = std::size_t{1} << 16;

    void push_back(std::uint8_t letter) {
        if (blocks_.empty() || blocks_.back().size() == BlockSize) {
            blocks_.emplace_back();
            if (blocks_.size() > 1) {
                blocks_.back().reserve(BlockSize);
            }
        }
        blocks_.back().push_back(letter);
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t operator[](std::size_t i) const { return blocks_[i / BlockSize][i % BlockSize]; }
    // The first letters, side by side: `count` of them, or all where fewer;
    // `count` is at most BlockSize.
    std::span<const std::uint8_t> first(std::size_t count) const {
        return blocks_.empty() ? std::span<const std::uint8_t>()
                               : std::span(blocks_.front()).first(std::min(count, size_));
    }

private:
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace vfejt
