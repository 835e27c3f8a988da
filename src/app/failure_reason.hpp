#pragma once

#include <string_view>

namespace vigenere {

// Why the terminal or a standard stream could not be used, for the line on
// standard error: in Hungarian where the cause is a common one, always with
// the error's name, and ended by ".\n".
std::string_view failureReason(int error);

}  // namespace vigenere
