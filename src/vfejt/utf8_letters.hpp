#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "text/utf8_lead.hpp"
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

// What each byte promises as the lead of a character, looked up.
inline constexpr std::array<vigenere::Utf8Lead, 256> LeadOfByte = [] {
    std::array<vigenere::Utf8Lead, 256> leads{};
    for (std::size_t byte = 0; byte < leads.size(); ++byte) {
        leads[byte] = vigenere::utf8LeadOf(static_cast<std::uint8_t>(byte));
    }
    return leads;
}();

void noteMalformed(Utf8Letters& state, TextPosition where);

}  // namespace detail

// Calls `onCharacter(letter)` for each character but the line feed, with its
// letter (a capital A to Z) or 0 when it is none, and `onLineEnd()` at each
// line feed, in order. The 0 lets a caller skip the character without a
// branch (feedText below skips it for callers that want letters only). The
// loop keeps its state in locals and counts the bytes of a line only where a
// position is needed: this is the inner loop of every command.
template <typename OnCharacter, typename OnLineEnd>
void feedCharacters(Utf8Letters& state, std::span<const std::uint8_t> bytes,
                    OnCharacter&& onCharacter, OnLineEnd&& onLineEnd) {
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    std::uint64_t line = state.at.line;
    std::uint64_t carried = state.at.byte - 1;  // bytes of the line before `lineStart`
    const std::uint8_t* lineStart = p;
    auto positionOf = [&](const std::uint8_t* at) {
        return TextPosition{line, carried + static_cast<std::uint64_t>(at - lineStart) + 1};
    };
    auto emit = [&](char32_t codePoint) { onCharacter(letterOf(codePoint)); };

    // A character that the previous block left open.
    while (state.continuationsLeft > 0 && p < end) {
        std::uint8_t byte = *p;
        if (byte < state.nextLow || byte > state.nextHigh) {
            // It ends before this byte, which is looked at afresh.
            detail::noteMalformed(state, state.sequenceStart);
            state.continuationsLeft = 0;
            break;
        }
        state.codePoint = (state.codePoint << 6) | static_cast<char32_t>(byte & 0x3F);
        state.nextLow = 0x80;
        state.nextHigh = 0xBF;
        ++p;
        if (--state.continuationsLeft == 0) {
            emit(state.codePoint);
        }
    }

    while (p < end) {
        std::uint8_t byte = *p;
        if (byte < 0x80) {
            ++p;
            if (byte == '\n') {
                onLineEnd();
                ++line;
                carried = 0;
                lineStart = p;
            } else {
                onCharacter(LetterOfTabledCharacter[byte]);
            }
            continue;
        }
        const std::uint8_t* lead = p++;
        const vigenere::Utf8Lead& promise = detail::LeadOfByte[byte];
        // Two bytes, the accented letters: the common case straight through.
        if (promise.continuations == 1 && p < end && *p >= promise.firstLow &&
            *p <= promise.firstHigh) {
            onCharacter(
                LetterOfTabledCharacter[(promise.bits << 6) | static_cast<char32_t>(*p & 0x3F)]);
            ++p;
            continue;
        }
        if (promise.continuations == 0) {
            detail::noteMalformed(state, positionOf(lead));
            continue;
        }
        char32_t codePoint = promise.bits;
        std::uint8_t low = promise.firstLow;
        std::uint8_t high = promise.firstHigh;
        int left = promise.continuations;
        while (left > 0 && p < end && *p >= low && *p <= high) {
            codePoint = (codePoint << 6) | static_cast<char32_t>(*p & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++p;
            --left;
        }
        if (left == 0) {
            emit(codePoint);
        } else if (p == end) {
            // The block ends inside the character: the next one goes on with it.
            state.continuationsLeft = static_cast<std::uint8_t>(left);
            state.nextLow = low;
            state.nextHigh = high;
            state.codePoint = codePoint;
            state.sequenceStart = positionOf(lead);
        } else {
            detail::noteMalformed(state, positionOf(lead));
        }
    }
    state.at = positionOf(end);
}

// Calls `onLetter(letter)` for each letter (a capital A to Z) only, and
// `onLineEnd()` at each line feed, in order.
template <typename OnLetter, typename OnLineEnd>
void feedText(Utf8Letters& state, std::span<const std::uint8_t> bytes, OnLetter&& onLetter,
              OnLineEnd&& onLineEnd) {
    feedCharacters(
        state, bytes,
        [&](std::uint8_t letter) {
            if (letter != 0) {
                onLetter(letter);
            }
        },
        onLineEnd);
}

// The end of the text: a character still open is cut short.
void endText(Utf8Letters& state);

// Whether the text so far ends in the middle of a line (it has bytes after
// its last line feed).
constexpr bool insideLine(const Utf8Letters& state) {
    return state.at.byte > 1 || state.continuationsLeft > 0;
}

}  // namespace vfejt
