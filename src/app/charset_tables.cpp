#include "app/charset_tables.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/cp437.hpp"
#include "text/typed_characters.hpp"

namespace vigenere {

namespace {

// Code points cross iconv as UTF-32LE: four bytes, no byte-order mark.
constexpr const char* CodePoints = "UTF-32LE";

// The two Hungarian letters code page 437 shows by their circumflex forms
// are written as themselves where the charset has them.
constexpr std::optional<char32_t> hungarianLetterShownAs(std::uint8_t cp437Byte) {
    for (StandIn standIn : HungarianStandIns) {
        if (standIn.cp437Byte == cp437Byte) {
            return standIn.letter;
        }
    }
    return std::nullopt;
}

// An iconv conversion, closed when it goes out of scope.
class Converter {
public:
    explicit Converter(iconv_t opened) : cd_(opened) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (usable()) {
            iconv_close(cd_);
        }
    }

    bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing; `out` receives at most its size.
    std::optional<std::size_t> convert(const char* input, std::size_t size, char* out,
                                       std::size_t room) const {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state each time
        char* in = const_cast<char*>(input);             // iconv's prototype, not a write
        char* next = out;
        std::size_t inLeft = size;
        std::size_t outLeft = room;
        if (iconv(cd_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(next - out);
    }

private:
    iconv_t cd_;
};

std::array<char, 4> codePointBytes(char32_t codePoint) {
    return {static_cast<char>(codePoint & 0xFF), static_cast<char>((codePoint >> 8) & 0xFF),
            static_cast<char>((codePoint >> 16) & 0xFF), static_cast<char>(codePoint >> 24)};
}

// The one byte that shows this character, if the charset has one.
std::optional<std::uint8_t> oneByteOf(const Converter& toCharset, char32_t codePoint) {
    std::array<char, 4> in = codePointBytes(codePoint);
    std::array<char, 8> out{};
    std::optional<std::size_t> size =
        toCharset.convert(in.data(), in.size(), out.data(), out.size());
    if (!size || *size != 1) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(out[0]);
}

// The character this byte is alone; nothing for a byte that is no character
// or only begins one (a charset of several bytes per character).
std::optional<char32_t> characterOf(const Converter& fromCharset, std::uint8_t byte) {
    const char in = static_cast<char>(byte);
    std::array<char, 8> out{};
    std::optional<std::size_t> size = fromCharset.convert(&in, 1, out.data(), out.size());
    if (!size || *size != 4) {
        return std::nullopt;
    }
    char32_t codePoint = 0;
    for (int i = 3; i >= 0; --i) {
        codePoint = (codePoint << 8) | static_cast<unsigned char>(out[static_cast<std::size_t>(i)]);
    }
    return codePoint;
}

constexpr bool isAsciiLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// The one byte that stands in for this character in the charset's own
// transliteration. Where that is longer, a letter followed by marks only (a
// locale's spelling of an accented letter: o' for ó, o: for ö, u" for ű), the
// letter alone stands in, as a character of one cell must; a transliteration
// that spells out more (Pts for ₧, ss for ß, 1/2 for ½) has none.
std::optional<std::uint8_t> transliteratedByteOf(const Converter& approximating,
                                                 char32_t codePoint) {
    std::array<char, 4> in = codePointBytes(codePoint);
    std::array<char, 16> out{};
    std::optional<std::size_t> size =
        approximating.convert(in.data(), in.size(), out.data(), out.size());
    if (!size || *size == 0) {
        return std::nullopt;
    }
    auto isMark = [](char byte) {
        return byte > ' ' && byte < 0x7F && !isAsciiLetter(byte) && !(byte >= '0' && byte <= '9');
    };
    if (*size > 1 &&
        !(isAsciiLetter(out[0]) && std::all_of(out.data() + 1, out.data() + *size, isMark))) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(out[0]);
}

constexpr bool isControlCharacter(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// The tables, from converters that are open.
std::optional<SingleByteCharset> tablesOf(const Converter& toCharset, const Converter& fromCharset,
                                          const Converter& approximating) {
    SingleByteCharset charset;
    // Keys below 0x80 are decoded as ASCII, and prompts are written in it.
    for (unsigned byte = 0x20; byte < 0x7F; ++byte) {
        if (characterOf(fromCharset, static_cast<std::uint8_t>(byte)) != char32_t{byte}) {
            return std::nullopt;
        }
    }
    for (unsigned value = 0x80; value <= 0xFF; ++value) {
        auto byte = static_cast<std::uint8_t>(value);
        std::optional<char32_t> typed = characterOf(fromCharset, byte);
        if (!typed && errno == EINVAL) {
            return std::nullopt;  // the byte begins a longer character
        }
        std::optional<std::uint8_t> arrives =
            typed ? cp437ByteOfTypedCharacter(*typed) : std::nullopt;
        charset.typedBytes[byte] = arrives ? *arrives : NoTypedCharacter;
    }
    // A byte the screen would take as a control, not a glyph, is never written.
    auto shows = [&](std::optional<std::uint8_t> written) {
        if (!written) {
            return false;
        }
        std::optional<char32_t> shown = characterOf(fromCharset, *written);
        return shown && !isControlCharacter(*shown);
    };
    for (unsigned value = 0; value <= 0xFF; ++value) {
        auto cp437Byte = static_cast<std::uint8_t>(value);
        std::optional<std::uint8_t> written = oneByteOf(toCharset, Cp437Glyphs[cp437Byte]);
        if (std::optional<char32_t> letter = hungarianLetterShownAs(cp437Byte);
            !shows(written) && letter) {
            written = oneByteOf(toCharset, *letter);
        }
        if (!shows(written)) {
            written = transliteratedByteOf(approximating, Cp437Glyphs[cp437Byte]);
        }
        charset.glyphBytes[cp437Byte] = shows(written) ? *written : std::uint8_t{'?'};
    }
    for (std::size_t i = 0; i < HungarianStandIns.size(); ++i) {
        std::optional<std::uint8_t> written = oneByteOf(toCharset, HungarianStandIns[i].letter);
        charset.standInLetterBytes[i] =
            shows(written) ? *written : charset.glyphBytes[HungarianStandIns[i].cp437Byte];
    }
    return charset;
}

}  // namespace

std::optional<SingleByteCharset> singleByteCharsetNamed(const char* codeset) {
    // The same charset, with iconv's stand-ins for what it lacks.
    std::array<char, 96> transliterating{};
    constexpr char Suffix[] = "//TRANSLIT";
    std::size_t nameLength = std::strlen(codeset);
    if (nameLength + sizeof Suffix > transliterating.size()) {
        return std::nullopt;
    }
    std::memcpy(transliterating.data(), codeset, nameLength);
    std::memcpy(transliterating.data() + nameLength, Suffix, sizeof Suffix);
    Converter toCharset{iconv_open(codeset, CodePoints)};
    Converter fromCharset{iconv_open(CodePoints, codeset)};
    Converter approximating{iconv_open(transliterating.data(), CodePoints)};
    std::optional<SingleByteCharset> charset;
    if (toCharset.usable() && fromCharset.usable() && approximating.usable()) {
        charset = tablesOf(toCharset, fromCharset, approximating);
    }
    return charset;
}

}  // namespace vigenere
