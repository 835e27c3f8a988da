#pragma once

#include <cstdint>
#include <span>

#include "vfejt/typed_letters.hpp"

namespace vfejt {

// Where a fault stands: lines and bytes within the line count from 1.
struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t byte = 1;
};

// Turns UTF-8 text into the letters the program would take from it, a block
// at a time, so a text of any length passes through a fixed state. A byte
// that cannot begin or continue a character is skipped; the first such place
// is kept for the report.
struct Utf8Letters {
    std::uint8_t continuationsLeft = 0;
    std::uint8_t nextLow = 0x80;   // range of the next continuation byte: it
    std::uint8_t nextHigh = 0xBF;  // excludes overlong forms and surrogates
    char32_t codePoint = 0;
    TextPosition at;             // of the next byte
    TextPosition sequenceStart;  // of the character in progress
    bool malformed = false;
    TextPosition firstMalformed;
};

namespace detail {

void noteMalformed(Utf8Letters& state, TextPosition where);

// False for a byte that cannot lead a character.
bool startSequence(Utf8Letters& state, std::uint8_t lead);

}  // namespace detail

// Calls `onLetter(letter)` for each letter (a capital A to Z) and `onLineEnd()`
// at each line feed, in order.
template <typename OnLetter, typename OnLineEnd>
void feedText(Utf8Letters& state, std::span<const std::uint8_t> bytes, OnLetter&& onLetter,
              OnLineEnd&& onLineEnd) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t byte = bytes[i];
        if (state.continuationsLeft > 0) {
            if (byte < state.nextLow || byte > state.nextHigh) {
                // The character ends before this byte, which is looked at afresh.
                detail::noteMalformed(state, state.sequenceStart);
                state.continuationsLeft = 0;
                continue;
            }
            state.codePoint = (state.codePoint << 6) | static_cast<char32_t>(byte & 0x3F);
            state.nextLow = 0x80;
            state.nextHigh = 0xBF;
            ++state.at.byte;
            ++i;
            if (--state.continuationsLeft == 0) {
                if (std::uint8_t letter = letterOf(state.codePoint); letter != 0) {
                    onLetter(letter);
                }
            }
            continue;
        }
        ++i;
        if (byte < 0x80) {
            if (byte == '\n') {
                onLineEnd();
                state.at.line += 1;
                state.at.byte = 1;
                continue;
            }
            ++state.at.byte;
            if (std::uint8_t letter = LetterOfTabledCharacter[byte]; letter != 0) {
                onLetter(letter);
            }
            continue;
        }
        state.sequenceStart = state.at;
        ++state.at.byte;
        if (!detail::startSequence(state, byte)) {
            detail::noteMalformed(state, state.sequenceStart);
        }
    }
}

// The end of the text: a character still open is cut short.
void endText(Utf8Letters& state);

// Whether the text so far ends in the middle of a line (it has bytes after
// its last line feed).
constexpr bool insideLine(const Utf8Letters& state) {
    return state.at.byte > 1 || state.continuationsLeft > 0;
}

}  // namespace vfejt
