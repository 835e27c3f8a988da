#include "app/charset_text.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/terminal_charset.hpp"
#include "posix/write_all.hpp"
#include "text/cp437.hpp"

namespace vigenere {

namespace {

// ASCII as itself, a Hungarian letter that code page 437 lacks as the letter
// where the charset has it, anything else as the dialogue shows its glyph.
std::uint8_t byteShowing(const SingleByteCharset& charset, char32_t character) {
    if (character < 0x80) {
        return static_cast<std::uint8_t>(character);
    }
    for (std::size_t i = 0; i < HungarianStandIns.size(); ++i) {
        if (HungarianStandIns[i].letter == character) {
            return charset.standInLetterBytes[i];
        }
    }
    std::optional<std::uint8_t> glyph = cp437ByteOfGlyph(character);
    return glyph ? charset.glyphBytes[*glyph] : std::uint8_t{'?'};
}

}  // namespace

int writeInTerminalCharset(int fd, std::string_view text) {
    const SingleByteCharset* charset = singleByteTerminalCharset();
    if (charset == nullptr) {
        return writeAllOrErrorNumber(fd, text);
    }
    // A text of a few hundred characters goes out in one or two writes.
    std::array<char, 256> bytes{};
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();) {
        bytes[size++] = static_cast<char>(byteShowing(*charset, takeSourceCharacter(text, i)));
        if (size == bytes.size()) {
            if (int error = writeAllOrErrorNumber(fd, {bytes.data(), size}); error != 0) {
                return error;
            }
            size = 0;
        }
    }
    return writeAllOrErrorNumber(fd, {bytes.data(), size});
}

}  // namespace vigenere
