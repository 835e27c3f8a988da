/*
 * Normalizes text and key the same way, repeats the key to the text's length, then lets each pair
 * of letters pick one table cell.
 */
#include "cipher/encode_text.hpp"

#include "cipher/normalize_plaintext.hpp"

namespace vigenere {

ShortText buildKeyStream(ShortText key, std::int16_t count) {
    ShortText stream;
    if (count <= 0 || key.length == 0) {
        return stream;
    }
    // A count above Capacity yields a stream of just Capacity bytes.
    std::size_t wanted = static_cast<std::size_t>(count) < ShortText::Capacity
                             ? static_cast<std::size_t>(count)
                             : ShortText::Capacity;
    // A key of 3 bytes is read at 0, 1, 2, 0, 1 and so on; the early return keeps the modulus from
    // being 0.
    for (std::size_t i = 0; i < wanted; ++i) {
        stream.bytes[i] = key.bytes[i % key.length];
    }
    stream.length = static_cast<std::uint8_t>(wanted);
    return stream;
}

ShortText encodeText(ShortText plaintext, ShortText key, const SubstitutionTable& table) {
    ShortText text = normalizePlaintext(plaintext);
    ShortText keyLetters = normalizePlaintext(key);
    ShortText out;
    if (text.length == 0 || keyLetters.length == 0) {
        return out;
    }
    ShortText stream = buildKeyStream(keyLetters, static_cast<std::int16_t>(text.length));
    // Positions given to at() start at 1, indices into bytes at 0.
    for (std::size_t position = 1; position <= text.length; ++position) {
        out.bytes[position - 1] = cellAtLetters(table, text.at(position), stream.at(position));
    }
    out.length = text.length;
    return out;
}

}  // namespace vigenere
