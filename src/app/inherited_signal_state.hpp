#pragma once

#include <signal.h>

namespace vigenere {

// A parent passes its signal mask and its ignored signals on through exec. A
// shell with `trap '' TTIN TTOU`, or a launcher that blocks SIGINT, would
// otherwise leave the program unable to stop before it touches a terminal
// that is not its own, or deaf to the break key. This puts back the state
// the program relies on: SIGTTIN and SIGTTOU take their default action (stop
// the process that reads or changes the terminal from the background), and
// neither they nor any signal in `handled` stays blocked.
void resetInheritedSignalState(const sigset_t& handled);

}  // namespace vigenere
