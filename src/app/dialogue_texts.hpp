#pragma once

#include "text/cp437.hpp"
#include "text/short_text.hpp"

namespace vigenere {

// The lines of the dialogue, in code page 437.
inline constexpr ShortText PlaintextPrompt = cp437Text("Adja meg a kódolandó szöveget!");
inline constexpr ShortText KeyPrompt = cp437Text("Adja meg a kulcsszöveget!");
inline constexpr ShortText NormalizingAnnouncement = cp437Text("Nyílt szöveg átalakítása.");
inline constexpr ShortText CiphertextHeading = cp437Text("A kódolt szöveg:");
// In place of a ciphertext when the text has letters but the key has none.
inline constexpr ShortText KeyWithoutLetters =
    cp437Text("A kulcsszövegben nincs kódolásra használható karakter.");

}  // namespace vigenere
