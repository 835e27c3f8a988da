/*
 * Collects output in the Writer's buffer and hands it to the descriptor when the buffer is full or
 * flush is called. The other put functions format their value and pass it to put, the one place
 * that fills the buffer.
 */
#include "vtabla/writer.hpp"

#include <unistd.h>

#include <cerrno>

#include "text/cp437.hpp"

namespace vtabla {

namespace {

void writeOut(Writer& out) {
    std::size_t done = 0;
    while (!out.failed && done < out.size) {
        // A write may take only part of the bytes; the next round continues from `done`.
        ssize_t written = ::write(out.fd, out.buffer.data() + done, out.size - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // A result of zero counts as failure too, since retrying it could loop forever.
            out.failed = true;
        }
    }
    // Emptied even after a failure, so put always finds room and its loop ends.
    out.size = 0;
}

}  // namespace

void put(Writer& out, std::string_view text) {
    while (!text.empty()) {
        if (out.size == out.buffer.size()) {
            writeOut(out);
        }
        std::size_t room = out.buffer.size() - out.size;
        std::size_t taken = text.size() < room ? text.size() : room;
        text.copy(out.buffer.data() + out.size, taken);
        out.size += taken;
        text.remove_prefix(taken);
    }
}

void putByte(Writer& out, std::uint8_t byte) {
    char c = static_cast<char>(byte);
    put(out, std::string_view(&c, 1));
}

void putNumber(Writer& out, std::uint64_t value) {
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits.
    std::array<char, 20> digits{};
    std::size_t count = 0;
    // The digits fill the array from its end; testing after the first round lets 0 print as "0".
    do {
        digits[digits.size() - 1 - count] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++count;
    } while (value != 0);
    put(out, std::string_view(digits.data() + digits.size() - count, count));
}

void putHexByte(Writer& out, std::uint8_t byte) {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    std::array<char, 4> text = {'0', 'x', Digits[byte >> 4], Digits[byte & 0xF]};
    put(out, std::string_view(text.data(), text.size()));
}

void putGlyph(Writer& out, std::uint8_t byte) {
    put(out, vigenere::utf8Of(vigenere::Cp437Glyphs[byte]).view());
}

void putLetter(Writer& out, int letter) { putByte(out, static_cast<std::uint8_t>('A' + letter)); }

bool flush(Writer& out) {
    writeOut(out);
    return !out.failed;
}

}  // namespace vtabla
