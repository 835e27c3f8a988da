#pragma once

#include <cstdint>

namespace vigenere {

// What every console and file operation yields: 0 for success, otherwise the
// error code (1 to 255) that a failed check reports and exits with.
using ResultCode = std::uint8_t;

inline constexpr ResultCode Success = 0;

}  // namespace vigenere
