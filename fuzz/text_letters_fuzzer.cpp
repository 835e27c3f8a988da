// vfejt's letters of arbitrary bytes against the program's own way of taking
// them: the key decoder turns the same bytes, typed, into keys, and the fold
// turns each key's byte into a letter. Escape and carriage return are left
// out of the input (they begin sequences or end lines in the dialogue only).
// The letters and line ends must agree, and reading the bytes in blocks split
// anywhere must give the same letters, line ends and first fault as reading
// them whole.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/key_decoder.hpp"
#include "cipher/normalize_plaintext.hpp"
#include "fuzz_check.hpp"
#include "vfejt/utf8_letters.hpp"

namespace {

using vigenere::fuzzing::require;

constexpr std::uint8_t LineEnd = '/';  // in the sequences below; no letter

std::vector<std::uint8_t> programLetters(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> letters;
    auto take = [&](std::optional<vigenere::Key> key) {
        if (!key || key->kind != vigenere::Key::Kind::byte) {
            return;
        }
        if (key->byte == vigenere::EnterByte) {
            letters.push_back(LineEnd);
        } else if (std::uint8_t letter = vigenere::normalizedLetterOf(key->byte); letter != 0) {
            letters.push_back(letter);
        }
    };
    vigenere::KeyDecoder decoder;
    for (std::uint8_t byte : bytes) {
        for (;;) {
            vigenere::DecodeStep step = vigenere::feedKeyByte(decoder, byte);
            take(step.key);
            if (step.consumed) {
                break;
            }
        }
    }
    take(vigenere::expireKeySequence(decoder));
    return letters;
}

struct Read {
    std::vector<std::uint8_t> letters;
    bool malformed;
    vfejt::TextPosition first;
};

Read toolLetters(std::span<const std::uint8_t> bytes, std::size_t cutA, std::size_t cutB) {
    Read read{};
    vfejt::Utf8Letters state;
    auto letter = [&](std::uint8_t l) { read.letters.push_back(l); };
    auto lineEnd = [&] { read.letters.push_back(LineEnd); };
    vfejt::feedText(state, bytes.first(cutA), letter, lineEnd);
    vfejt::feedText(state, bytes.subspan(cutA, cutB - cutA), letter, lineEnd);
    vfejt::feedText(state, bytes.subspan(cutB), letter, lineEnd);
    vfejt::endText(state);
    read.malformed = state.malformed;
    read.first = state.firstMalformed;
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose where the blocks are cut.
    std::vector<std::uint8_t> bytes(data + 2, data + size);
    for (std::uint8_t& byte : bytes) {
        if (byte == 0x1B || byte == '\r') {
            byte = 'x';
        }
    }
    std::size_t cutA = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
    std::size_t cutB = cutA + (bytes.empty() ? 0 : data[1] % (bytes.size() - cutA + 1));

    Read whole = toolLetters(bytes, bytes.size(), bytes.size());
    Read split = toolLetters(bytes, cutA, cutB);
    require(whole.letters == programLetters(bytes), "the tool's letters are the program's");
    require(split.letters == whole.letters, "blocks split anywhere give the same letters");
    require(split.malformed == whole.malformed &&
                (!whole.malformed ||
                 (split.first.line == whole.first.line && split.first.byte == whole.first.byte)),
            "blocks split anywhere give the same first fault");
    return 0;
}
