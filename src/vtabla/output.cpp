/*
 * Turns text, numbers, letters and glyphs into bytes in a Writer's buffer and sends them to its
 * descriptor. Every helper ends in put, which calls writeOut whenever the buffer cannot take the
 * rest. What remains at the end goes out only through flush, so a caller has to finish with it and
 * read the result there.
 */
#include "vtabla/output.hpp"

#include "posix/write_all.hpp"
#include "text/buffered_bytes.hpp"
#include "text/cp437.hpp"
#include "text/hex_digits.hpp"
#include "text/shell_quoted_name.hpp"

namespace vtabla {

namespace {

void writeOut(Writer& out) {
    if (out.error == 0) {
        out.error =
            vigenere::writeAllOrErrorNumber(out.fd, std::string_view(out.buffer.data(), out.size));
    }
    // Emptied even after a failure: otherwise the loop in put would find no room and never end.
    out.size = 0;
}

std::string_view runJoin(std::uint64_t first, std::uint64_t last) {
    // For two different ends in rising order: 3 and 4 give " and ", 3 and 7 give " to ".
    return last == first + 1 ? " and " : " to ";
}

}  // namespace

void put(Writer& out, std::string_view text) {
    while (!vigenere::fillBuffer(out.buffer, out.size, text)) {
        writeOut(out);
    }
}

void putByte(Writer& out, std::uint8_t byte) {
    char c = static_cast<char>(byte);
    put(out, std::string_view(&c, 1));
}

void putNumber(Writer& out, std::uint64_t value) {
    put(out, vigenere::decimalDigitsOf(value).view());
}

void putHexByte(Writer& out, std::uint8_t byte) {
    using vigenere::HexDigits;
    // High half first: 0x1A gives digit 1, then digit 10, which is A.
    std::array<char, 4> text = {'0', 'x', HexDigits[byte >> 4], HexDigits[byte & 0xF]};
    put(out, std::string_view(text.data(), text.size()));
}

void putGlyph(Writer& out, std::uint8_t byte) {
    put(out, vigenere::utf8Of(vigenere::Cp437Glyphs[byte]).view());
}

void putLetter(Writer& out, int letter) { putByte(out, static_cast<std::uint8_t>('A' + letter)); }

void putName(Writer& out, std::string_view name) {
    // The quoted name arrives in pieces, each put into the buffer at once, so no whole copy is
    // built here.
    vigenere::putShellQuotedName(name, [&out](std::string_view piece) { put(out, piece); });
}

bool flush(Writer& out) {
    writeOut(out);
    return out.error == 0;
}

void putCount(Writer& out, std::uint64_t count, std::string_view one, std::string_view many) {
    putNumber(out, count);
    put(out, " ");
    put(out, count == 1 ? one : many);
}

void putLetterRun(Writer& out, std::string_view one, std::string_view many, int first, int last) {
    put(out, first == last ? one : many);
    put(out, " ");
    putLetter(out, first);
    if (first != last) {
        put(out, runJoin(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last)));
        putLetter(out, last);
    }
}

void putNumberRun(Writer& out, std::uint64_t first, std::uint64_t last) {
    putNumber(out, first);
    if (first != last) {
        put(out, runJoin(first, last));
        putNumber(out, last);
    }
}

void putCell(Writer& out, int row, int column) {
    put(out, "row ");
    putLetter(out, row);
    put(out, ", column ");
    putLetter(out, column);
}

}  // namespace vtabla
