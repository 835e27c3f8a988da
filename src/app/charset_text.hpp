#pragma once

#include <string_view>

namespace vigenere {

// Writes a text of the program's own that goes outside the dialogue (the
// answers to arguments, the endings before it, the hint after a missing
// table; each a showableText) to a descriptor, in the charset the console
// writes in: as it is on a UTF-8 terminal, and on a single-byte one each
// character as the byte the dialogue shows its glyph by. Returns 0 when every
// byte went out, else the error number of the write that failed.
int writeInTerminalCharset(int fd, std::string_view text);

}  // namespace vigenere
