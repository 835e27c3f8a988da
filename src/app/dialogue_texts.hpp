#pragma once

#include "app/cp437.hpp"
#include "text/short_text.hpp"

namespace vigenere {

// The lines of the dialogue, in code page 437.
inline constexpr ShortText PlaintextPrompt = cp437Text("Adja meg a kódolandó szöveget!");
inline constexpr ShortText KeyPrompt = cp437Text("Adja meg a kulcsszöveget!");

}  // namespace vigenere
