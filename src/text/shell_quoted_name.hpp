#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vigenere {

// A file name as it may be shown on a terminal: a name is any bytes, and its
// control characters or broken UTF-8 sent raw would act on the terminal
// (retitle it, recolour it, move the cursor). The form is the one the GNU
// tools use in their messages, which a shell reads back as the same bytes:
// a name of plain characters stays as it is; one with a blank or a character
// the shell treats specially goes between single quotes ('a b'), a quote
// inside as '\''; control bytes, DEL, the C1 controls and bytes that are no
// valid UTF-8 are written in $'...' as \a \b \t \n \v \f \r or three octal
// digits (\033), so "ESC]0;X BEL" reads ''$'\033'']0;X'$'\a'.
// The result goes out in pieces through `put(std::string_view)`; nothing is
// allocated.
template <typename Put>
void putShellQuotedName(std::string_view name, Put&& put);

namespace shell_quoting {

// The length of the valid UTF-8 character of at least two bytes at the start
// of `bytes` that is not a C1 control, else 0.
constexpr std::size_t printableMultibyteLength(std::string_view bytes) {
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::uint8_t lead = at(0);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and U+0080-U+009F.
    if ((lead == 0xE0 && at(1) < 0xA0) || (lead == 0xED && at(1) >= 0xA0) ||
        (lead == 0xF0 && at(1) < 0x90) || (lead == 0xF4 && at(1) >= 0x90) ||
        (lead == 0xC2 && at(1) < 0xA0)) {
        return 0;
    }
    return length;
}

constexpr bool needsEscape(std::uint8_t byte) { return byte < 0x20 || byte >= 0x7F; }

constexpr bool needsQuotes(std::uint8_t byte) {
    return std::string_view(" !\"#$&'()*;<=>?[\\]^`{|}~").find(static_cast<char>(byte)) !=
           std::string_view::npos;
}

}  // namespace shell_quoting

// True when the name is shown as it is, without quotes.
constexpr bool isShownAsItIs(std::string_view name) {
    using namespace shell_quoting;
    bool plain = !name.empty();
    for (std::size_t i = 0; i < name.size() && plain;) {
        std::uint8_t byte = static_cast<std::uint8_t>(name[i]);
        std::size_t multibyte = byte >= 0x80 ? printableMultibyteLength(name.substr(i)) : 0;
        plain = multibyte > 0 || (!needsEscape(byte) && !needsQuotes(byte));
        i += multibyte > 0 ? multibyte : 1;
    }
    return plain;
}

template <typename Put>
void putShellQuotedName(std::string_view name, Put&& put) {
    using namespace shell_quoting;
    if (isShownAsItIs(name)) {
        put(name);
        return;
    }
    bool escaping = false;  // inside $'...' rather than '...'
    put("'");
    for (std::size_t i = 0; i < name.size();) {
        std::uint8_t byte = static_cast<std::uint8_t>(name[i]);
        std::size_t multibyte = byte >= 0x80 ? printableMultibyteLength(name.substr(i)) : 0;
        if (multibyte == 0 && needsEscape(byte)) {
            if (!escaping) {
                put("'$'");
                escaping = true;
            }
            constexpr std::string_view Letters = "abtnvfr";
            if (byte >= 0x07 && byte <= 0x0D) {
                const char escape[] = {'\\', Letters[byte - 0x07u]};
                put(std::string_view(escape, 2));
            } else {
                const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                      static_cast<char>('0' + ((byte >> 3) & 7)),
                                      static_cast<char>('0' + (byte & 7))};
                put(std::string_view(octal, 4));
            }
            ++i;
            continue;
        }
        if (escaping) {
            put("''");
            escaping = false;
        }
        std::size_t length = multibyte > 0 ? multibyte : 1;
        put(byte == '\'' ? std::string_view("'\\''") : name.substr(i, length));
        i += length;
    }
    put("'");
}

}  // namespace vigenere
