#include "vfejt/word_model.hpp"

#include <algorithm>

namespace vfejt {

namespace {

// The files that data/language/make_models.py writes: one "WORD COST" a line.
constexpr char HungarianWords[] = {
#include "hu.words.inc"
};
constexpr char EnglishWords[] = {
#include "en.words.inc"
};

constexpr std::uint64_t TagMask = ~std::uint64_t{0xFFFF};

std::uint64_t tagOf(std::uint64_t hash) {
    std::uint64_t tag = hash & TagMask;
    return tag ? tag : std::uint64_t{1} << 16;
}

// Of a word's cost and a beginning of words (NotAWord), the word's.
std::uint16_t merged(std::uint16_t a, std::uint16_t b) { return std::min(a, b); }

}  // namespace

WordModel::Step WordModel::longer(std::uint64_t hash) const {
    std::uint64_t tag = tagOf(hash);
    for (std::size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
        if ((slots_[slot] & TagMask) == tag) {
            return {true, static_cast<std::uint16_t>(slots_[slot] & 0xFFFF)};
        }
        if (slots_[slot] == 0) {
            return {false, NotAWord};
        }
    }
}

void WordModel::add(const Walk& walk, std::uint16_t cost) {
    if (walk.length <= ShortLetters) {
        std::uint16_t& entry = short_[ShortStart[walk.length] + walk.code];
        entry = entry == Absent ? cost : merged(entry, cost);
        return;
    }
    std::uint64_t tag = tagOf(walk.hash);
    std::size_t slot = walk.hash & (slots_.size() - 1);
    while (slots_[slot] != 0 && (slots_[slot] & TagMask) != tag) {
        slot = (slot + 1) & (slots_.size() - 1);
    }
    std::uint64_t& entry = slots_[slot];
    entry = tag | (entry == 0 ? cost : merged(static_cast<std::uint16_t>(entry & 0xFFFF), cost));
}

WordModel WordModel::parse(const char* text, std::size_t size) {
    std::size_t letters = 0;
    for (std::size_t at = 0; at < size; ++at) {
        letters += text[at] >= 'A' && text[at] <= 'Z';
    }
    WordModel model;
    model.short_.assign(ShortStart[ShortLetters] + 26 * 26 * 26, Absent);
    std::size_t slots = 1024;
    while (slots < 2 * letters) {
        slots *= 2;  // at most half full, so a look-up ends soon at a free slot
    }
    model.slots_.assign(slots, 0);
    for (std::size_t at = 0; at < size;) {
        std::size_t start = at;
        while (at < size && text[at] >= 'A' && text[at] <= 'Z') {
            ++at;
        }
        std::size_t end = at;
        std::uint16_t cost = 0;
        for (++at; at < size && text[at] >= '0' && text[at] <= '9'; ++at) {
            cost = static_cast<std::uint16_t>(cost * 10 + (text[at] - '0'));
        }
        ++at;  // the end of the line
        Walk walk;
        for (std::size_t i = start; i < end; ++i) {
            Step ignored = model.next(walk, static_cast<std::uint8_t>(text[i] - 'A'));
            static_cast<void>(ignored);
            model.add(walk, i + 1 == end ? cost : NotAWord);
        }
    }
    return model;
}

const WordModel& wordModel(Language language) {
    // The arrays hold the file's bytes only, no terminating zero.
    static const WordModel hungarian = WordModel::parse(HungarianWords, sizeof HungarianWords);
    static const WordModel english = WordModel::parse(EnglishWords, sizeof EnglishWords);
    return language == Language::Hungarian ? hungarian : english;
}

}  // namespace vfejt
