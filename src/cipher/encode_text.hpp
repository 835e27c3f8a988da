#pragma once

#include <cstdint>

#include "cipher/substitution_table.hpp"
#include "text/short_text.hpp"

namespace vigenere {

// The key repeated from its first byte, cut to exactly `count` bytes. Needs a
// key of at least one byte whenever count is 1 or more.
ShortText buildKeyStream(ShortText key, std::int16_t count);

// The ciphertext of the normalized plaintext: for each of its letters, the
// table cell in the row of that letter and the column of the key letter at
// the same position, copied whatever byte it holds. The key stream is made of
// the key's own letters (the key normalized as the text is), so a key byte
// that is no letter uses up no position. Empty when the text has no letter,
// and also when the key has none: there is then nothing to encode with.
ShortText encodeText(ShortText plaintext, ShortText key, const SubstitutionTable& table);

}  // namespace vigenere
