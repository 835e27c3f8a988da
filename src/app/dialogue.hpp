#pragma once

#include "app/terminal_port.hpp"
#include "cipher/file_port.hpp"

namespace vigenere {

// The whole dialogue, on a terminal already open: one straight sequence from
// clearing the screen to the final Enter. Every path ends the process, with
// the report line of a runtime error stop on standard output where one is
// made; it never returns.
[[noreturn]] void runDialogue(TerminalPort& terminal, FilePort& files);

}  // namespace vigenere
