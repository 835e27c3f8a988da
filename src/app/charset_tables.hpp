#pragma once

#include <optional>

#include "app/terminal_charset.hpp"

namespace vigenere {

// The tables of a charset that iconv knows by this name. Nothing for a name
// iconv does not know, and for a charset that is not one byte per character
// with ASCII in its lower half: those terminals are taken as UTF-8 ones.
std::optional<SingleByteCharset> singleByteCharsetNamed(const char* codeset);

}  // namespace vigenere
