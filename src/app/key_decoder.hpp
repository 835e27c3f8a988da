#pragma once

#include <cstdint>
#include <optional>

#include "text/control_bytes.hpp"

namespace vigenere {

// A key as the line editor sees it: a code page 437 byte (control bytes
// included: 0x0D is Enter, 0x08 Backspace, 0x1B Esc) or a key without a
// character (cursor and function keys, mouse reports, control strings,
// malformed input), which is ignored.
struct Key {
    enum class Kind : std::uint8_t { byte, noCharacter };
    Kind kind;
    std::uint8_t byte;

    static constexpr Key of(std::uint8_t value) { return {Kind::byte, value}; }
    static constexpr Key none() { return {Kind::noCharacter, 0}; }

    friend constexpr bool operator==(Key, Key) = default;
};

inline constexpr std::uint8_t EnterByte = ControlByte::CarriageReturn;
inline constexpr std::uint8_t BackspaceByte = ControlByte::Backspace;
inline constexpr std::uint8_t EscapeByte = ControlByte::Escape;

// Turns terminal input (UTF-8 text, control bytes, ESC sequences) into keys,
// one byte at a time. Plain data: the state of a sequence in progress.
struct KeyDecoder {
    enum class State : std::uint8_t {
        ground,
        escape,
        csi,
        ss3,
        mouseReport,    // after ESC [ M: three report characters
        controlString,  // after ESC ] P _ ^ or X, up to BEL or ESC backslash
        controlStringEscape,
        utf8,
    };
    State state = State::ground;
    bool csiHasBytes = false;  // a parameter or intermediate byte came after ESC [
    // Mouse report: characters still to come, and whether the last one was a
    // two-byte lead that may still take its continuation byte.
    std::uint8_t reportCharactersLeft = 0;
    bool reportLeadOpen = false;
    std::uint8_t continuationsLeft = 0;
    std::uint8_t nextLow = 0x80;   // range of the next continuation byte: it
    std::uint8_t nextHigh = 0xBF;  // excludes overlong forms and surrogates
    char32_t codePoint = 0;
};

struct DecodeStep {
    std::optional<Key> key;
    // false: the byte could not continue the sequence; the sequence ended with
    // `key` and the same byte must be fed again, to be looked at afresh. The
    // decoder is then at rest, or (an ESC inside a control string that is not
    // its terminator) holds that ESC, which the byte then follows.
    bool consumed;
};

DecodeStep feedKeyByte(KeyDecoder& decoder, std::uint8_t byte);

// The wait for the rest of a sequence has run out: a lone ESC is Esc, any other
// incomplete sequence is dropped. Nothing when no sequence is open.
std::optional<Key> expireKeySequence(KeyDecoder& decoder);

constexpr bool isMidSequence(const KeyDecoder& decoder) {
    return decoder.state != KeyDecoder::State::ground;
}

}  // namespace vigenere
