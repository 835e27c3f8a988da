#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vigenere {

// A byte string of 0 to 255 bytes in a fixed buffer: every text of the program
// is one. Positions count from 1, as the dialogue and the cipher describe them.
// Whatever does not fit is cut: an assignment keeps the first 255 bytes, and a
// concatenation keeps its left operand whole and appends what fits of the right.
struct ShortText {
    static constexpr std::size_t Capacity = 255;

    std::uint8_t length = 0;
    std::array<std::uint8_t, Capacity> bytes{};

    friend constexpr bool operator==(const ShortText& a, const ShortText& b) {
        return std::ranges::equal(a.view(), b.view());
    }

    constexpr std::span<const std::uint8_t> view() const { return {bytes.data(), length}; }

    // Position 1 is the first byte; the caller keeps the position within 1..length.
    constexpr std::uint8_t at(std::size_t position) const { return bytes[position - 1]; }
};

namespace detail {
// The first 255 bytes of any byte-sized data; constexpr, so no cast of pointers.
template <typename Byte>
constexpr ShortText shortTextOfBytes(const Byte* data, std::size_t size) {
    ShortText text;
    std::size_t kept = size < ShortText::Capacity ? size : ShortText::Capacity;
    for (std::size_t i = 0; i < kept; ++i) {
        text.bytes[i] = static_cast<std::uint8_t>(data[i]);
    }
    text.length = static_cast<std::uint8_t>(kept);
    return text;
}
}  // namespace detail

constexpr ShortText shortTextFrom(std::span<const std::uint8_t> source) {
    return detail::shortTextOfBytes(source.data(), source.size());
}

// The bytes of a string literal or other char data, taken as they stand.
constexpr ShortText shortTextFrom(std::string_view source) {
    return detail::shortTextOfBytes(source.data(), source.size());
}

constexpr ShortText shortTextFrom(std::uint8_t byte) {
    ShortText text;
    text.bytes[0] = byte;
    text.length = 1;
    return text;
}

constexpr ShortText concat(ShortText left, const ShortText& right) {
    std::size_t room = ShortText::Capacity - left.length;
    std::size_t taken = right.length < room ? right.length : room;
    for (std::size_t i = 0; i < taken; ++i) {
        left.bytes[left.length + i] = right.bytes[i];
    }
    left.length = static_cast<std::uint8_t>(left.length + taken);
    return left;
}

}  // namespace vigenere
