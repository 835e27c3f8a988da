#include "vfejt/word_keys.hpp"

#include <array>
#include <optional>
#include <istream>

#include "app/typed_characters.hpp"
#include "cipher/normalize_plaintext.hpp"
#include "vfejt/language_model.hpp"

namespace vfejt {

namespace {

// The letter (0..25) the program's fold makes of each code page 437 byte, or
// 26 for none: asked of the fold itself, byte by byte.
const std::array<std::uint8_t, 256>& letterOfByte() {
    static const std::array<std::uint8_t, 256> letters = [] {
        std::array<std::uint8_t, 256> table{};
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            vigenere::ShortText one;
            one.bytes[0] = static_cast<std::uint8_t>(byte);
            one.length = 1;
            vigenere::ShortText folded = vigenere::normalizePlaintext(one);
            table[byte] = folded.length == 1 ? static_cast<std::uint8_t>(folded.bytes[0] - 'A')
                                             : std::uint8_t{AlphabetSize};
        }
        return table;
    }();
    return letters;
}

// The code point at the front of `rest`, which it leaves; a malformed
// sequence leaves one byte and yields nothing.
std::optional<char32_t> takeCodePoint(std::string_view& rest) {
    auto lead = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t continuation = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    if (continuation == 0 || rest.size() < continuation) {
        return std::nullopt;
    }
    char32_t codePoint = lead & (0x3Fu >> continuation);
    for (std::size_t c = 0; c < continuation; ++c) {
        auto next = static_cast<unsigned char>(rest[c]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    rest.remove_prefix(continuation);
    return codePoint;
}

}  // namespace

std::vector<std::uint8_t> lettersOfUtf8(std::string_view utf8) {
    std::vector<std::uint8_t> letters;
    while (!utf8.empty()) {
        std::optional<char32_t> codePoint = takeCodePoint(utf8);
        std::optional<std::uint8_t> byte =
            codePoint ? vigenere::cp437ByteOfTypedCharacter(*codePoint) : std::nullopt;
        if (byte && letterOfByte()[*byte] < AlphabetSize) {
            letters.push_back(letterOfByte()[*byte]);
        }
    }
    return letters;
}

void addWordKeys(WordKeys& words, std::istream& list, std::size_t shortest) {
    std::string line;
    bool first = true;
    while (std::getline(list, line)) {
        std::string_view word = line;
        word = word.substr(0, word.find_first_of("/\t"));
        if (first && !word.empty() && word.find_first_not_of("0123456789 \r") == std::string_view::npos) {
            first = false;
            continue;
        }
        first = false;
        std::vector<std::uint8_t> key = lettersOfUtf8(word);
        if (key.size() < shortest) {
            continue;
        }
        if (words.members.emplace(key.begin(), key.end()).second) {
            words.keys.push_back(std::move(key));
        }
    }
}

}  // namespace vfejt
