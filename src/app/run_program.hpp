#pragma once

namespace vigenere {

// The whole program: one straight sequence from clearing the screen to the
// final Enter. Every path ends the process; it never returns.
[[noreturn]] void runProgram();

}  // namespace vigenere
