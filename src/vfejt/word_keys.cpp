#include "vfejt/word_keys.hpp"

#include <istream>

#include "vfejt/key_letters.hpp"

namespace vfejt {

void addWordKeys(WordKeys& words, std::istream& list, std::size_t shortest) {
    std::string line;
    bool first = true;
    while (std::getline(list, line)) {
        std::string_view word = line;
        word = word.substr(0, word.find_first_of("/\t"));
        if (first && !word.empty() &&
            word.find_first_not_of("0123456789 \r") == std::string_view::npos) {
            first = false;
            continue;
        }
        first = false;
        std::vector<std::uint8_t> key = keyLetters(word);
        for (std::uint8_t& letter : key) {
            letter = static_cast<std::uint8_t>(letter - 'A');
        }
        if (key.size() < shortest) {
            continue;
        }
        if (words.members.emplace(key.begin(), key.end()).second) {
            words.keys.push_back(std::move(key));
        }
    }
}

}  // namespace vfejt
