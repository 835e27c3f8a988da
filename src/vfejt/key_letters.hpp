#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vfejt {

// The letters of a key given in UTF-8, as capitals A to Z, taken exactly as
// the text is: what the program would make of the key typed at its prompt.
std::vector<std::uint8_t> keyLetters(std::string_view key);

}  // namespace vfejt
