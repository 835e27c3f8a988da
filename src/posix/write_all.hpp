#pragma once

#include <string_view>

namespace vigenere {

// Writes every byte to the descriptor, going on after a write that a signal
// cut short or that took only part of the bytes. False when the descriptor
// fails or takes nothing: the terminal or the reader has gone away.
bool writeAll(int fd, std::string_view bytes);

// The same write, for a caller that tells why it failed: 0 when every byte
// went out, else the system's error number (EIO for a descriptor that took
// nothing and gave no reason).
int writeAllOrErrorNumber(int fd, std::string_view bytes);

}  // namespace vigenere
