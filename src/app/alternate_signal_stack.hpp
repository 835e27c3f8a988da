#pragma once

namespace vigenere {

// Gives the handlers a stack of their own, in static storage: a crash that
// comes from a stack overflow (a small `ulimit -s`) must still be able to put
// the terminal back. Handlers installed with SA_ONSTACK run on it.
void useAlternateSignalStack();

}  // namespace vigenere
