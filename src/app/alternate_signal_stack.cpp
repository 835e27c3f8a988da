#include "app/alternate_signal_stack.hpp"

#include <signal.h>

#include <cstddef>

namespace vigenere {

namespace {

// Room for a handler that restores the terminal, with the signal frame the
// kernel puts below it (several kilobytes with the wide vector registers).
constexpr std::size_t AlternateStackSize = 64 * 1024;

alignas(16) char alternateStack[AlternateStackSize];

}  // namespace

void useAlternateSignalStack() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    // Without it the handlers run on the normal stack, as before.
    sigaltstack(&stack, nullptr);
}

}  // namespace vigenere
