#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/short_text.hpp"

namespace vigenere {

// The glyph of every code page 437 byte, as the console shows it on a UTF-8
// terminal. 0x00 is shown as a blank and 0xFF as a no-break space.
inline constexpr std::array<char32_t, 256> Cp437Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20-27
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38-3F
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40-47
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48-4F
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50-57
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58-5F
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60-67
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68-6F
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70-77
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78-7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

struct Utf8Sequence {
    std::array<char, 4> bytes;
    std::uint8_t size;

    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Utf8Sequence utf8Of(char32_t codePoint) {
    Utf8Sequence out{};
    if (codePoint < 0x80) {
        out.bytes[0] = static_cast<char>(codePoint);
        out.size = 1;
    } else if (codePoint < 0x800) {
        out.bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out.bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        out.size = 2;
    } else if (codePoint < 0x10000) {
        out.bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        out.size = 3;
    } else {
        out.bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        out.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out.bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        out.size = 4;
    }
    return out;
}

// The byte whose glyph a character is, for text written in the program's
// source. No substitutes: a character without a code page 437 glyph has no byte.
constexpr std::optional<std::uint8_t> cp437ByteOfGlyph(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return static_cast<std::uint8_t>(codePoint);
    }
    for (unsigned byte = 0x7F; byte <= 0xFF; ++byte) {
        if (Cp437Glyphs[byte] == codePoint) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

// The two Hungarian letters that code page 437 shows by the glyphs of their
// circumflex forms: ô stands for ő and û for ű.
struct StandIn {
    std::uint8_t cp437Byte;
    char32_t letter;
};
inline constexpr std::array<StandIn, 2> HungarianStandIns = {
    {{0x93, U'\u0151'}, {0x96, U'\u0171'}}};

// The byte that shows a character of the program's source on the screen: its
// glyph, or the glyph that stands in for a Hungarian letter (ő as ô).
constexpr std::optional<std::uint8_t> cp437ByteShowing(char32_t codePoint) {
    for (StandIn standIn : HungarianStandIns) {
        if (standIn.letter == codePoint) {
            return standIn.cp437Byte;
        }
    }
    return cp437ByteOfGlyph(codePoint);
}

// The character of well-formed UTF-8 that starts at `i`, which is moved past
// it; a byte that leads no character is taken as itself. For text in the
// program's own source, and for its texts read back when they are written.
constexpr char32_t takeSourceCharacter(std::string_view utf8, std::size_t& i) {
    auto lead = static_cast<unsigned char>(utf8[i++]);
    std::size_t continuations = (lead & 0xE0) == 0xC0   ? 1
                                : (lead & 0xF0) == 0xE0 ? 2
                                : (lead & 0xF8) == 0xF0 ? 3
                                                        : 0;
    char32_t codePoint = continuations == 0 ? lead : lead & (0x3Fu >> continuations);
    for (; continuations > 0 && i < utf8.size(); --continuations) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3Fu);
    }
    return codePoint;
}

// Not constexpr, so that a call in a constant evaluation stops the build and
// names the reason; the build has no exceptions to throw one with.
void aCharacterOfThisTextHasNoCodePage437Byte();

// UTF-8 text in the program's source turned into code page 437 bytes when the
// program is built, each character through `byteOf`; a character it has no
// byte for stops the build.
template <std::optional<std::uint8_t> (*byteOf)(char32_t)>
consteval ShortText cp437TextVia(std::string_view utf8) {
    ShortText text;
    for (std::size_t i = 0; i < utf8.size();) {
        std::optional<std::uint8_t> byte = byteOf(takeSourceCharacter(utf8, i));
        if (!byte) {
            aCharacterOfThisTextHasNoCodePage437Byte();
        }
        text = concat(text, shortTextFrom(*byte));
    }
    return text;
}

// A text written outside the dialogue (on standard output or error), checked
// when the program is built: ASCII, and characters that the screen shows
// (cp437ByteShowing), so that a terminal of any charset the console writes
// in shows it as the dialogue would. The text itself is kept in UTF-8.
consteval std::string_view showableText(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t codePoint = takeSourceCharacter(utf8, i);
        if (codePoint >= 0x80 && !cp437ByteShowing(codePoint)) {
            aCharacterOfThisTextHasNoCodePage437Byte();
        }
    }
    return utf8;
}

// A text of the program's own, written readably in UTF-8: exactly its glyphs.
consteval ShortText cp437Text(std::string_view utf8) {
    return cp437TextVia<cp437ByteOfGlyph>(utf8);
}

}  // namespace vigenere
