#pragma once

#include <string_view>

namespace vigenere {

// Every hexadecimal number the programs show is in capitals: "0x1A", "0001:0010".
inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

}  // namespace vigenere
