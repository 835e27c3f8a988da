#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vfejt/language_model.hpp"

namespace vfejt {

// The common words of one language with their costs (-ln P of the word among
// all words of the running text, in CostUnit), derived from the same text as
// the letter model (data/language/README.md). Looked up one letter at a time,
// so that a walk along a text learns where words end and stops as soon as no
// word goes on that way.
class WordModel {
public:
    static constexpr std::uint16_t NotAWord = 0xFFFF;  // a beginning of words only

    struct Step {
        bool found;          // some word begins with the letters so far
        std::uint16_t cost;  // the letters so far as a whole word, or NotAWord
    };

    // The letters walked so far; a new walk has none.
    struct Walk {
        std::uint64_t hash = 0x243F6A8885A308D3ull;
        std::uint32_t code = 0;  // the first letters as a number, while they are few
        std::uint32_t length = 0;
    };
    // Inline: a text's reading in words calls it for nearly every letter.
    Step next(Walk& walk, std::uint8_t letter) const {
        std::uint64_t hash = (walk.hash ^ (letter + 1u)) * 0x9E3779B97F4A7C15ull;
        walk.hash = hash ^ (hash >> 29);
        ++walk.length;
        if (walk.length <= ShortLetters) {
            walk.code = walk.code * 26 + letter;
            std::uint16_t entry = short_[ShortStart[walk.length] + walk.code];
            return {entry != Absent, entry == Absent ? NotAWord : entry};
        }
        return longer(walk.hash);
    }

    // Builds the table from the lines "WORD COST" of a word file.
    static WordModel parse(const char* text, std::size_t size);

private:
    // Up to ShortLetters letters a table of every beginning (it stays in the
    // cache, and most walks end within it); longer ones hashed.
    static constexpr std::uint32_t ShortLetters = 3;
    static constexpr std::uint16_t Absent = 0xFFFE;  // in the short table: no word begins so
    static constexpr std::array<std::uint32_t, ShortLetters + 1> ShortStart = {0, 0, 26,
                                                                               26 + 26 * 26};

    Step longer(std::uint64_t hash) const;
    void add(const Walk& walk, std::uint16_t cost);

    std::vector<std::uint16_t> short_;
    // Per entry: the walk's hash less its low 16 bits (never all zero) and the cost; 0 is free.
    std::vector<std::uint64_t> slots_;
};

const WordModel& wordModel(Language language);

}  // namespace vfejt
