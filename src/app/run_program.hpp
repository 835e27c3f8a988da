#pragma once

namespace vigenere {

// The program in the real process: its signal handling, the controlling
// terminal and the file system, then the dialogue on them. Every path ends
// the process; it never returns.
[[noreturn]] void runProgram();

}  // namespace vigenere
