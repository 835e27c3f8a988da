#pragma once

#include <cstdint>

namespace vigenere {

enum class TerminalLock : std::uint8_t {
    taken,          // held from now until the process ends
    heldElsewhere,  // another process holds the terminal: it must be left alone
    unavailable,    // the device cannot be found or opened here: go on without
};

// Takes an advisory lock on the device node of the controlling terminal, so
// that two instances on one terminal never both set and restore its mode.
// `controlling` is the program's open /dev/tty. The node is found from the
// terminal's number (asked of that descriptor, else read in /proc/self/stat)
// and checked to be the controlling terminal; /dev/tty itself is one node for
// every terminal and is never locked. A user who may not open the node (after
// `su`, say) gets `unavailable`, not a refusal.
TerminalLock lockControllingTerminal(int controlling);

}  // namespace vigenere
