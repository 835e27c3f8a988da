#include "vfejt/crack_search.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

namespace vfejt {

namespace {

// Longer words are hardly keys, and their pair tables would cost more than
// they give.
constexpr std::size_t LongestWordKey = 16;

// A small generator of its own, so that a seed gives the same search on every
// platform and library.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_;
};

inline int windowCost(const std::uint8_t* plain, std::size_t end, const LanguageModel& model) {
    if (end >= 3) {
        std::size_t index =
            ((std::size_t{plain[end - 3]} * 26 + plain[end - 2]) * 26 + plain[end - 1]) * 26 +
            plain[end];
        return model.quadgramCost[index];
    }
    if (end == 2) {
        return model.trigramCost[(std::size_t{plain[0]} * 26 + plain[1]) * 26 + plain[2]];
    }
    if (end == 1) {
        return model.bigramCost[std::size_t{plain[0]} * 26 + plain[1]];
    }
    return model.unigramCost[plain[0]];
}

// The cost of the windows that end at first..last-1.
inline long windowsCostFrom(const std::uint8_t* plain, std::size_t first, std::size_t last,
                            const LanguageModel& model) {
    long cost = 0;
    std::size_t end = first;
    for (; end < last && end < 3; ++end) {
        cost += windowCost(plain, end, model);
    }
    if (end >= last) {
        return cost;
    }
    std::size_t index = (std::size_t{plain[end - 3]} * 26 + plain[end - 2]) * 26 + plain[end - 1];
    const std::uint8_t* quadgrams = model.quadgramCost.data();
    for (; end < last; ++end) {
        index = (index % (26 * 26 * 26)) * 26 + plain[end];
        cost += quadgrams[index];
    }
    return cost;
}

// The quadgram costs rearranged so that the letter at each place of the
// window varies fastest: row [the other three letters, in order] of table d
// holds the 26 costs of the letter at place d, side by side.
struct QuadgramRows {
    std::array<std::vector<std::uint8_t>, 4> byPlace;
};

const QuadgramRows& quadgramRows(const LanguageModel& model) {
    static const std::array<QuadgramRows, AllLanguages.size()> rows = [] {
        std::array<QuadgramRows, AllLanguages.size()> all;
        for (Language language : AllLanguages) {
            const LanguageModel& m = languageModel(language);
            auto& byPlace = all[static_cast<std::size_t>(language)].byPlace;
            for (auto& table : byPlace) {
                table.resize(m.quadgramCost.size());
            }
            for (std::size_t q = 0; q < m.quadgramCost.size(); ++q) {
                std::array<std::size_t, 4> letters = {q / 17576, q / 676 % 26, q / 26 % 26, q % 26};
                for (std::size_t place = 0; place < 4; ++place) {
                    std::size_t row = 0;
                    for (std::size_t other = 0; other < 4; ++other) {
                        row = other == place ? row : row * 26 + letters[other];
                    }
                    byPlace[place][row * 26 + letters[place]] = m.quadgramCost[q];
                }
            }
        }
        return all;
    }();
    return rows[static_cast<std::size_t>(model.language)];
}

// Coordinate ascent on the key of one length under one language: each key
// position in turn takes the letter that makes the whole decryption most
// likely, until no position changes. Only the windows that a position's
// letters fall in are rescored.
class KeyClimber {
public:
    KeyClimber(std::span<const std::uint8_t> ciphertext, const ColumnInverse& columns,
               const LanguageModel& model, std::size_t length)
        : model_(model),
          rows_(quadgramRows(model)),
          length_(length),
          plain_(ciphertext.size()),
          key_(length),
          columnPlain_(ciphertext.size() * AlphabetSize),
          open_(length, true) {
        std::size_t start = 0;
        for (std::size_t p = 0; p < length; ++p) {
            columnStart_.push_back(start);
            std::size_t count = letterCount(p);
            for (std::size_t k = 0; k < AlphabetSize; ++k) {
                std::uint8_t* letters = columnPlain_.data() + start + k * count;
                for (std::size_t m = 0; m < count; ++m) {
                    letters[m] = columns.plainOf[k][ciphertext[p + m * length]];
                }
            }
            start += count * AlphabetSize;
        }
    }

    // Per column, the letter whose decryption has the most likely letters.
    std::vector<std::uint8_t> columnSeed() const {
        std::vector<std::uint8_t> key(length_);
        for (std::size_t p = 0; p < length_; ++p) {
            long best = std::numeric_limits<long>::max();
            for (std::size_t k = 0; k < AlphabetSize; ++k) {
                long cost = 0;
                for (std::size_t m = 0; m < letterCount(p); ++m) {
                    cost += model_.unigramCost[lettersOf(p, k)[m]];
                }
                if (cost < best) {
                    best = cost;
                    key[p] = static_cast<std::uint8_t>(k);
                }
            }
        }
        return key;
    }

    // The key that makes the decryption most likely under the letter-pair
    // model, neighbouring key positions chosen together (a chain, solved
    // exactly; only the pairs across the key's wrap are left out).
    std::vector<std::uint8_t> pairSeed() const {
        if (length_ < 2) {
            return columnSeed();
        }
        std::array<long, AlphabetSize> reach{};  // best cost of the chain ending in each letter
        std::vector<std::uint8_t> from((length_ - 1) * AlphabetSize);
        for (std::size_t p = 0; p + 1 < length_; ++p) {
            std::size_t pairs = letterCount(p + 1);
            std::array<long, AlphabetSize> next;
            next.fill(std::numeric_limits<long>::max());
            for (std::size_t a = 0; a < AlphabetSize; ++a) {
                const std::uint8_t* left = lettersOf(p, a);
                for (std::size_t b = 0; b < AlphabetSize; ++b) {
                    const std::uint8_t* right = lettersOf(p + 1, b);
                    long cost = reach[a];
                    for (std::size_t m = 0; m < pairs; ++m) {
                        cost += model_.bigramCost[left[m] * 26u + right[m]];
                    }
                    if (cost < next[b]) {
                        next[b] = cost;
                        from[p * AlphabetSize + b] = static_cast<std::uint8_t>(a);
                    }
                }
            }
            reach = next;
        }
        std::vector<std::uint8_t> key(length_);
        key[length_ - 1] =
            static_cast<std::uint8_t>(std::min_element(reach.begin(), reach.end()) - reach.begin());
        for (std::size_t p = length_ - 1; p > 0; --p) {
            key[p - 1] = from[(p - 1) * AlphabetSize + key[p]];
        }
        return key;
    }

    // A new key, every position open to change.
    void setKey(std::span<const std::uint8_t> key) {
        std::copy(key.begin(), key.end(), key_.begin());
        for (std::size_t p = 0; p < length_; ++p) {
            placeColumn(p, key_[p]);
        }
        cost_ = textCost(plain_, model_);
        std::fill(open_.begin(), open_.end(), true);
    }

    // One position set by hand; it and its neighbours are open to change.
    void perturb(std::size_t p, std::uint8_t letter) {
        long before = windowsCost(p);
        placeColumn(p, letter);
        key_[p] = letter;
        cost_ += windowsCost(p) - before;
        open_[p] = true;
        openNeighbours(p);
    }

    // Improves open positions until none is open: a position closes once it
    // holds its best letter, and opens again when a letter that shares a
    // window with its letters changes.
    void climb() {
        for (bool any = true; any;) {
            any = false;
            for (std::size_t p = 0; p < length_; ++p) {
                if (open_[p]) {
                    open_[p] = false;
                    if (improvePosition(p)) {
                        openNeighbours(p);
                        any = true;
                    }
                }
            }
        }
    }

    // Back to a key that climb() left, whose cost is known.
    void restore(std::span<const std::uint8_t> key, long cost) {
        for (std::size_t p = 0; p < length_; ++p) {
            if (key_[p] != key[p]) {
                key_[p] = key[p];
                placeColumn(p, key_[p]);
            }
        }
        cost_ = cost;
        std::fill(open_.begin(), open_.end(), false);
    }

    long cost() const { return cost_; }
    const std::vector<std::uint8_t>& key() const { return key_; }

private:
    std::size_t letterCount(std::size_t p) const {
        return (plain_.size() - p + length_ - 1) / length_;
    }

    // The plaintext letters of key position p's column under key letter k.
    const std::uint8_t* lettersOf(std::size_t p, std::size_t k) const {
        return columnPlain_.data() + columnStart_[p] + k * letterCount(p);
    }

    void openNeighbours(std::size_t p) {
        for (std::size_t d = 1; d <= 3 && d < length_; ++d) {
            open_[(p + d) % length_] = true;
            open_[(p + length_ - d) % length_] = true;
        }
    }

    void placeColumn(std::size_t p, std::size_t k) {
        const std::uint8_t* letters = lettersOf(p, k);
        for (std::size_t m = 0, i = p; i < plain_.size(); ++m, i += length_) {
            plain_[i] = letters[m];
        }
    }

    // The cost of every window that holds a letter of key position p.
    long windowsCost(std::size_t p) const {
        long cost = 0;
        if (length_ < 4) {
            // Every window from the first one that reaches position p on.
            return windowsCostFrom(plain_.data(), p, plain_.size(), model_);
        }
        for (std::size_t i = p; i < plain_.size(); i += length_) {
            cost += windowsCostFrom(plain_.data(), i, std::min(i + 4, plain_.size()), model_);
        }
        return cost;
    }

    // The cost of the windows around text position i for each of the 26
    // letters there, the other letters as they are.
    void windowCostsAround(std::size_t i, std::uint16_t* costs) {
        std::size_t size = plain_.size();
        if (i >= 3 && i + 3 < size) {
            const std::uint8_t* t = plain_.data() + i;
            // Position i at place 0..3 of the window; the other three letters in order.
            const std::uint8_t* r0 =
                rows_.byPlace[0].data() + ((t[1] * 26u + t[2]) * 26u + t[3]) * 26u;
            const std::uint8_t* r1 =
                rows_.byPlace[1].data() + ((t[-1] * 26u + t[1]) * 26u + t[2]) * 26u;
            const std::uint8_t* r2 =
                rows_.byPlace[2].data() + ((t[-2] * 26u + t[-1]) * 26u + t[1]) * 26u;
            const std::uint8_t* r3 =
                rows_.byPlace[3].data() + ((t[-3] * 26u + t[-2]) * 26u + t[-1]) * 26u;
            for (std::size_t x = 0; x < AlphabetSize; ++x) {
                costs[x] = static_cast<std::uint16_t>(r0[x] + r1[x] + r2[x] + r3[x]);
            }
            return;
        }
        std::uint8_t kept = plain_[i];
        for (std::size_t x = 0; x < AlphabetSize; ++x) {
            plain_[i] = static_cast<std::uint8_t>(x);
            int cost = 0;
            for (std::size_t end = i; end < i + 4 && end < size; ++end) {
                cost += windowCost(plain_.data(), end, model_);
            }
            costs[x] = static_cast<std::uint16_t>(cost);
        }
        plain_[i] = kept;
    }

    bool improvePosition(std::size_t p) {
        std::array<long, AlphabetSize> candidate{};
        if (length_ >= 4) {
            // No window holds two letters of one key position: each letter's
            // windows are scored once for all 26 letters, then summed per key letter.
            std::size_t count = letterCount(p);
            around_.resize(count * AlphabetSize);
            for (std::size_t m = 0; m < count; ++m) {
                windowCostsAround(p + m * length_, around_.data() + m * AlphabetSize);
            }
            for (std::size_t k = 0; k < AlphabetSize; ++k) {
                const std::uint8_t* letters = lettersOf(p, k);
                long cost = 0;
                for (std::size_t m = 0; m < count; ++m) {
                    cost += around_[m * AlphabetSize + letters[m]];
                }
                candidate[k] = cost;
            }
        } else {
            for (std::size_t k = 0; k < AlphabetSize; ++k) {
                placeColumn(p, k);
                candidate[k] = windowsCost(p);
            }
        }
        std::uint8_t bestLetter = key_[p];
        for (std::size_t k = 0; k < AlphabetSize; ++k) {
            if (candidate[k] < candidate[bestLetter]) {
                bestLetter = static_cast<std::uint8_t>(k);
            }
        }
        placeColumn(p, bestLetter);
        bool changed = bestLetter != key_[p];
        cost_ += candidate[bestLetter] - candidate[key_[p]];
        key_[p] = bestLetter;
        return changed;
    }

    const LanguageModel& model_;
    const QuadgramRows& rows_;
    std::size_t length_;
    std::vector<std::uint8_t> plain_;
    std::vector<std::uint8_t> key_;
    std::vector<std::uint8_t> columnPlain_;  // per key position, 26 rows of its column's letters
    std::vector<std::size_t> columnStart_;   // where each key position's rows start
    std::vector<bool> open_;                 // positions that may still improve
    std::vector<std::uint16_t> around_;      // [letter of the column * 26 + letter]
    long cost_ = 0;
};

// The shortest period of a key: ABAB is AB.
std::vector<std::uint8_t> shortestPeriod(const std::vector<std::uint8_t>& key) {
    for (std::size_t period = 1; period < key.size(); ++period) {
        if (key.size() % period != 0) {
            continue;
        }
        bool repeats = true;
        for (std::size_t i = period; i < key.size() && repeats; ++i) {
            repeats = key[i] == key[i - period];
        }
        if (repeats) {
            return {key.begin(), key.begin() + static_cast<std::ptrdiff_t>(period)};
        }
    }
    return key;
}

struct LengthSearch {
    std::size_t length;
    Language language;
    std::vector<std::uint8_t> key;
    long cost;
};

class Search {
public:
    explicit Search(const CrackRequest& request)
        : request_(request),
          random_(request.seed),
          wordPenalty_(request.words && !request.words->empty()
                           ? std::log(static_cast<double>(request.words->size())) +
                                 request.settings.wordKeyPenalty
                           : 0) {}

    std::vector<KeyCandidate> run() {
        std::size_t longest = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(request_.maxLength, 1)), request_.ciphertext.size());
        std::vector<LengthSearch> searches;
        for (Language language : request_.languages) {
            for (std::size_t length = 1; length <= longest; ++length) {
                searches.push_back(
                    searchLength(length, language, request_.settings.perturbationsPerLength, {}));
            }
        }
        std::vector<std::size_t> order(searches.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return penalised(searches[a]) > penalised(searches[b]);
        });
        std::size_t intensified = std::min<std::size_t>(
            order.size(), static_cast<std::size_t>(request_.settings.intensifiedLengths));
        for (std::size_t rank = 0; rank < intensified; ++rank) {
            LengthSearch& search = searches[order[rank]];
            search = searchLength(search.length, search.language,
                                  request_.settings.intensifiedPerturbations, search.key);
        }
        for (const LengthSearch& search : searches) {
            offer(search.key, search.language, search.cost);
        }
        tryWordKeys();
        std::sort(found_.begin(), found_.end(),
                  [](const KeyCandidate& a, const KeyCandidate& b) { return a.score > b.score; });
        if (found_.size() > request_.candidates) {
            found_.resize(request_.candidates);
        }
        return found_;
    }

private:
    double penalised(const LengthSearch& search) const {
        return -CostUnit * static_cast<double>(search.cost) -
               request_.settings.penaltyPerKeyLetter * static_cast<double>(search.length);
    }

    LengthSearch searchLength(std::size_t length, Language language, int perturbations,
                              std::vector<std::uint8_t> start) {
        KeyClimber climber(request_.ciphertext, *request_.columns, languageModel(language), length);
        climber.setKey(start.empty() ? climber.pairSeed() : start);
        climber.climb();
        std::vector<std::uint8_t> best = climber.key();
        long bestCost = climber.cost();
        // One key letter has no local optimum but the best: nothing to perturb.
        for (int round = 0; length > 1 && round < perturbations; ++round) {
            std::size_t changes = 1 + random_.below(std::min<std::size_t>(length, 3));
            for (std::size_t c = 0; c < changes; ++c) {
                climber.perturb(random_.below(length),
                                static_cast<std::uint8_t>(random_.below(AlphabetSize)));
            }
            climber.climb();
            if (climber.cost() <= bestCost) {
                bestCost = climber.cost();
                best = climber.key();
            } else {
                climber.restore(best, bestCost);
            }
        }
        return {length, language, best, bestCost};
    }

    void offer(const std::vector<std::uint8_t>& key, Language language, long cost) {
        KeyCandidate candidate;
        candidate.key = shortestPeriod(key);
        candidate.language = language;
        candidate.logLikelihood = -CostUnit * static_cast<double>(cost);
        candidate.fromWordList = request_.words && request_.words->contains(candidate.key);
        double randomKeyPenalty =
            request_.settings.penaltyPerKeyLetter * static_cast<double>(candidate.key.size());
        candidate.score =
            candidate.logLikelihood -
            (candidate.fromWordList ? std::min(wordPenalty_, randomKeyPenalty) : randomKeyPenalty);
        // One entry per key: the same key in the other language is no alternative.
        for (KeyCandidate& known : found_) {
            if (known.key == candidate.key) {
                if (candidate.score > known.score) {
                    known = std::move(candidate);
                }
                return;
            }
        }
        found_.push_back(std::move(candidate));
    }

    // Every word of the list as a key, scored exactly under the letter-pair
    // model (a sum of one precomputed term per key letter); the best of those
    // are scored in full.
    void tryWordKeys() {
        if (!request_.words || request_.words->empty()) {
            return;
        }
        const auto& cipher = request_.ciphertext;
        const ColumnInverse& columns = *request_.columns;
        const WordKeys& words = *request_.words;
        std::vector<std::uint8_t> plain(cipher.size());
        for (Language language : request_.languages) {
            const LanguageModel& model = languageModel(language);
            // [length][position * 676 + letter there * 26 + letter at the next position]:
            // the pair costs of the letters at the position and after it.
            std::vector<std::vector<long>> pairCost;
            std::vector<std::pair<long, std::size_t>> ranked;
            for (std::size_t w = 0; w < words.size(); ++w) {
                std::span<const std::uint8_t> key = words.key(w);
                std::size_t length = key.size();
                if (length > cipher.size() || length > LongestWordKey) {
                    continue;
                }
                if (pairCost.size() <= length) {
                    pairCost.resize(length + 1);
                }
                auto& costs = pairCost[length];
                if (costs.empty()) {
                    costs.assign(length * AlphabetSize * AlphabetSize, 0);
                    for (std::size_t i = 0; i + 1 < cipher.size(); ++i) {
                        long* row = costs.data() + (i % length) * AlphabetSize * AlphabetSize;
                        const auto& next = cipher[i + 1];
                        for (std::size_t a = 0; a < AlphabetSize; ++a) {
                            const std::uint8_t* bigrams =
                                model.bigramCost.data() + columns.plainOf[a][cipher[i]] * 26u;
                            for (std::size_t b = 0; b < AlphabetSize; ++b) {
                                row[a * AlphabetSize + b] += bigrams[columns.plainOf[b][next]];
                            }
                        }
                    }
                }
                long cost = 0;
                for (std::size_t p = 0; p < length; ++p) {
                    cost +=
                        costs[(p * AlphabetSize + key[p]) * AlphabetSize + key[(p + 1) % length]];
                }
                ranked.emplace_back(cost, w);
            }
            std::size_t kept = std::min(ranked.size(), request_.settings.wordKeysScoredInFull);
            std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                              ranked.end());
            ranked.resize(kept);
            for (const auto& [pairs, w] : ranked) {
                std::span<const std::uint8_t> key = words.key(w);
                for (std::size_t i = 0; i < cipher.size(); ++i) {
                    plain[i] = columns.plainOf[key[i % key.size()]][cipher[i]];
                }
                offer({key.begin(), key.end()}, language, textCost(plain, model));
            }
        }
    }

    const CrackRequest& request_;
    SplitMix random_;
    double wordPenalty_;
    std::vector<KeyCandidate> found_;
};

}  // namespace

long textCost(std::span<const std::uint8_t> letters, const LanguageModel& model) {
    return windowsCostFrom(letters.data(), 0, letters.size(), model);
}

std::vector<std::uint8_t> decryptLetters(std::span<const std::uint8_t> ciphertext,
                                         std::span<const std::uint8_t> key,
                                         const ColumnInverse& columns) {
    std::vector<std::uint8_t> plain(ciphertext.size());
    for (std::size_t i = 0; i < ciphertext.size(); ++i) {
        plain[i] = columns.plainOf[key[i % key.size()]][ciphertext[i]];
    }
    return plain;
}

std::vector<KeyCandidate> crackCiphertext(const CrackRequest& request) {
    if (request.ciphertext.empty() || request.columns == nullptr || request.languages.empty()) {
        return {};
    }
    return Search(request).run();
}

}  // namespace vfejt
