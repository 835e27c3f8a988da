#pragma once

#include <cstdint>

namespace vigenere {

// Only "a" to "z" change; accented letters and every other byte stay as they are.
constexpr std::uint8_t upcaseAscii(std::uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 0x20) : byte;
}

}  // namespace vigenere
