#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vigenere {

// The two steps every buffered output of the tools is made of, so that each
// output keeps only what it does when its buffer is full.

// Copies as much of `text` as fits after the `size` bytes already in `buffer`
// and takes it off `text`; true when all of it fitted. The caller empties the
// buffer and calls again while it answers false.
inline bool fillBuffer(std::span<char> buffer, std::size_t& size, std::string_view& text) {
    std::size_t room = buffer.size() - size;
    std::size_t taken = text.size() < room ? text.size() : room;
    text.copy(buffer.data() + size, taken);
    size += taken;
    text.remove_prefix(taken);
    return text.empty();
}

// The decimal digits of a number, without leading zeros ("0" for 0).
struct DecimalDigits {
    std::array<char, 20> digits{};  // 2^64 has 20 digits
    std::size_t count = 0;

    std::string_view view() const {
        return std::string_view(digits.data() + digits.size() - count, count);
    }
};

inline DecimalDigits decimalDigitsOf(std::uint64_t value) {
    DecimalDigits number;
    do {
        number.digits[number.digits.size() - 1 - number.count] =
            static_cast<char>('0' + value % 10);
        value /= 10;
        ++number.count;
    } while (value != 0);
    return number;
}

}  // namespace vigenere
