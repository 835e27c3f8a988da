#include "vfejt/word_keys.hpp"

#include <algorithm>
#include <istream>
#include <iterator>
#include <string>
#include <utility>

#include "vfejt/key_letters.hpp"

namespace vfejt {

std::uint64_t WordKeys::hashOf(std::span<const std::uint8_t> key) {
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    for (std::uint8_t letter : key) {
        hash = (hash ^ letter) * 0x100000001B3ull;
    }
    return (hash ^ (key.size() * 0x9E3779B97F4A7C15ull)) | 1;  // never 0, the free slot
}

bool WordKeys::contains(std::span<const std::uint8_t> key) const {
    if (slots_.empty()) {
        return false;
    }
    std::uint64_t hash = hashOf(key);
    for (std::size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
        if (slots_[slot] == hash) {
            return true;
        }
        if (slots_[slot] == 0) {
            return false;
        }
    }
}

bool WordKeys::add(std::span<const std::uint8_t> key) {
    if (key.empty() || key.size() > Longest || contains(key)) {
        return false;
    }
    if (2 * (size() + 1) > slots_.size()) {
        // At most half full, so a look-up ends soon at a free slot.
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, 2 * old.size()), 0);
        for (std::uint64_t hash : old) {
            if (hash == 0) {
                continue;
            }
            std::size_t slot = hash & (slots_.size() - 1);
            while (slots_[slot] != 0) {
                slot = (slot + 1) & (slots_.size() - 1);
            }
            slots_[slot] = hash;
        }
    }
    std::uint64_t hash = hashOf(key);
    std::size_t slot = hash & (slots_.size() - 1);
    while (slots_[slot] != 0) {
        slot = (slot + 1) & (slots_.size() - 1);
    }
    slots_[slot] = hash;
    byLength_[key.size()].insert(byLength_[key.size()].end(), key.begin(), key.end());
    ++count_;
    return true;
}

void addWordKeys(WordKeys& words, std::istream& list, std::size_t shortest) {
    std::string text(std::istreambuf_iterator<char>(list), {});
    std::vector<std::uint8_t> key;
    bool first = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string_view word = std::string_view(text).substr(start, end - start);
        start = end + 1;
        word = word.substr(0, word.find_first_of("/\t"));
        if (std::exchange(first, false) && !word.empty() &&
            word.find_first_not_of("0123456789 \r") == std::string_view::npos) {
            continue;
        }
        key.clear();
        bool ascii = true;
        for (char c : word) {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        }
        if (ascii) {
            // The program keeps exactly the ASCII letters of ASCII text.
            for (char c : word) {
                char capital = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                if (capital >= 'A' && capital <= 'Z') {
                    key.push_back(static_cast<std::uint8_t>(capital - 'A'));
                }
            }
        } else {
            for (std::uint8_t letter : keyLetters(word)) {
                key.push_back(static_cast<std::uint8_t>(letter - 'A'));
            }
        }
        if (key.size() >= shortest) {
            words.add(key);
        }
    }
}

}  // namespace vfejt
