#pragma once

#include <cstdint>

namespace vigenere {

// What a byte that leads a UTF-8 character promises: how many continuation
// bytes follow, and the range the first of them must lie in, so that overlong
// forms, surrogates and code points above U+10FFFF are refused. Every later
// continuation byte lies in 0x80 to 0xBF.
struct Utf8Lead {
    std::uint8_t continuations;  // 0: the byte leads no character of several bytes
    std::uint8_t firstLow;
    std::uint8_t firstHigh;
    char32_t bits;  // the code point's bits that the lead byte carries
};

constexpr Utf8Lead utf8LeadOf(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {1, 0x80, 0xBF, static_cast<char32_t>(lead & 0x1F)};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {2, static_cast<std::uint8_t>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<std::uint8_t>(lead == 0xED ? 0x9F : 0xBF),
                static_cast<char32_t>(lead & 0x0F)};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {3, static_cast<std::uint8_t>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<std::uint8_t>(lead == 0xF4 ? 0x8F : 0xBF),
                static_cast<char32_t>(lead & 0x07)};
    }
    return {0, 0, 0, 0};
}

}  // namespace vigenere
