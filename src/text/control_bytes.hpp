#pragma once

#include <cstdint>

// The control bytes of code page 437 that the program gives a meaning: on the
// screen, in the line editor and in the table file.
namespace vigenere::ControlByte {

inline constexpr std::uint8_t CtrlA = 0x01;
inline constexpr std::uint8_t CtrlD = 0x04;
inline constexpr std::uint8_t CtrlF = 0x06;
inline constexpr std::uint8_t Bell = 0x07;
inline constexpr std::uint8_t Backspace = 0x08;
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t CarriageReturn = 0x0D;
inline constexpr std::uint8_t CtrlS = 0x13;
inline constexpr std::uint8_t EndOfFile = 0x1A;
inline constexpr std::uint8_t Escape = 0x1B;
inline constexpr std::uint8_t Delete = 0x7F;

}  // namespace vigenere::ControlByte
