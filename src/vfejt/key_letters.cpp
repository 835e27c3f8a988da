/*
 * Runs the whole key through the UTF-8 text reader as one piece and gathers the letters it
 * reports; the second callback does nothing.
 */
#include "vfejt/key_letters.hpp"

#include <span>

#include "vfejt/utf8_letters.hpp"

namespace vfejt {

std::vector<std::uint8_t> keyLetters(std::string_view key) {
    std::vector<std::uint8_t> letters;
    Utf8Letters text;
    feedText(
        text, std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()),
        [&](std::uint8_t letter) { letters.push_back(letter); }, [] {});
    endText(text);
    return letters;
}

}  // namespace vfejt
