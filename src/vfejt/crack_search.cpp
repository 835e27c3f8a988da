#include "vfejt/crack_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

namespace vfejt {

namespace {

// Longer words are hardly keys, and their pair tables would cost more than
// they give.
constexpr std::size_t LongestWordKey = 16;
// Letters the word pass scores every word on: plenty for a word key, and the
// pair sums stay within 16 bits (255 pairs * 255 < 65536).
constexpr std::size_t WordPassLetters = 256;
// The length of text the search effort is set for: a full line of the program.
constexpr std::size_t EffortLetters = 126;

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

    // The cost of the whole decryption with each letter at key position p,
    // the other positions as they are.
    std::array<long, AlphabetSize> costsAt(std::size_t p) {
        std::array<long, AlphabetSize> candidate = windowCostsOf(p);
        long others = cost_ - candidate[key_[p]];
        for (long& cost : candidate) {
            cost += others;
        }
        placeColumn(p, key_[p]);
        return candidate;
    }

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

    // The cost of the windows that hold a letter of key position p, for each
    // letter there (the column is left as the last letter tried).
    std::array<long, AlphabetSize> windowCostsOf(std::size_t p) {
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
        return candidate;
    }

    bool improvePosition(std::size_t p) {
        std::array<long, AlphabetSize> candidate = windowCostsOf(p);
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

constexpr std::size_t PairTableSize = AlphabetSize * AlphabetSize;

// For each pair of neighbouring letters i, i + 1 of the ciphertext, the cost
// of the plaintext pair under each pair of key letters there:
// [i][key letter at i][key letter at i + 1].
std::vector<std::uint8_t> pairCostsOf(std::span<const std::uint8_t> cipher,
                                      const ColumnInverse& columns, const LanguageModel& model) {
    std::size_t pairs = cipher.empty() ? 0 : cipher.size() - 1;
    std::vector<std::uint8_t> costs(pairs * PairTableSize);
    for (std::size_t i = 0; i < pairs; ++i) {
        std::array<std::uint8_t, AlphabetSize> next;
        for (std::size_t b = 0; b < AlphabetSize; ++b) {
            next[b] = columns.plainOf[b][cipher[i + 1]];
        }
        for (std::size_t a = 0; a < AlphabetSize; ++a) {
            const std::uint8_t* bigrams =
                model.bigramCost.data() + columns.plainOf[a][cipher[i]] * 26u;
            std::uint8_t* row = costs.data() + i * PairTableSize + a * AlphabetSize;
            for (std::size_t b = 0; b < AlphabetSize; ++b) {
                row[b] = bigrams[next[b]];
            }
        }
    }
    return costs;
}

// The pair costs summed by key position for a key of `length`: row p holds
// the pairs whose first letter falls under key position p.
template <typename Sum>
void sumPairCosts(std::span<const std::uint8_t> pairCosts, std::size_t pairs, std::size_t length,
                  std::vector<Sum>& table) {
    table.assign(length * PairTableSize, 0);
    for (std::size_t i = 0; i < pairs; ++i) {
        Sum* row = table.data() + (i % length) * PairTableSize;
        const std::uint8_t* costs = pairCosts.data() + i * PairTableSize;
        for (std::size_t x = 0; x < PairTableSize; ++x) {
            row[x] = static_cast<Sum>(row[x] + costs[x]);
        }
    }
}

// The key that makes the decryption most likely under the letter-pair model,
// neighbouring key positions chosen together: a chain, solved exactly (the
// pairs across the key's wrap are left out). Needs a length of 2 or more.
std::vector<std::uint8_t> chainSeed(const std::vector<std::int32_t>& table, std::size_t length) {
    std::array<long, AlphabetSize> reach{};  // best cost of the chain ending in each letter
    std::vector<std::uint8_t> from((length - 1) * AlphabetSize);
    for (std::size_t p = 0; p + 1 < length; ++p) {
        const std::int32_t* row = table.data() + p * PairTableSize;
        std::array<long, AlphabetSize> next;
        next.fill(std::numeric_limits<long>::max());
        for (std::size_t a = 0; a < AlphabetSize; ++a) {
            for (std::size_t b = 0; b < AlphabetSize; ++b) {
                if (long cost = reach[a] + row[a * AlphabetSize + b]; cost < next[b]) {
                    next[b] = cost;
                    from[p * AlphabetSize + b] = static_cast<std::uint8_t>(a);
                }
            }
        }
        reach = next;
    }
    std::vector<std::uint8_t> key(length);
    key[length - 1] =
        static_cast<std::uint8_t>(std::min_element(reach.begin(), reach.end()) - reach.begin());
    for (std::size_t p = length - 1; p > 0; --p) {
        key[p - 1] = from[(p - 1) * AlphabetSize + key[p]];
    }
    return key;
}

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
        // Every length and language from its seed; the seeds likeliest under
        // the letter-pair model (a key's cost counted) get perturbation rounds.
        std::vector<LengthSearch> searches;
        for (Language language : request_.languages) {
            for (std::size_t length = 1; length <= longest; ++length) {
                searches.push_back(seedOf(length, language));
            }
        }
        std::vector<std::size_t> order(searches.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return penalised(searches[a]) > penalised(searches[b]);
        });
        for (std::size_t rank = 0; rank < order.size(); ++rank) {
            LengthSearch& search = searches[order[rank]];
            bool promising =
                rank < static_cast<std::size_t>(request_.settings.perturbedSeeds * effort_);
            search = searchLength(
                search.length, search.language,
                promising ? request_.settings.perturbationsPerLength * effort_ : 0, search.key);
        }
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return penalised(searches[a]) > penalised(searches[b]);
        });
        std::size_t intensified = std::min<std::size_t>(
            order.size(), static_cast<std::size_t>(request_.settings.intensifiedLengths));
        for (std::size_t rank = 0; rank < intensified; ++rank) {
            LengthSearch& search = searches[order[rank]];
            search = searchLength(search.length, search.language,
                                  request_.settings.intensifiedPerturbations * effort_, search.key);
        }
        for (const LengthSearch& search : searches) {
            offer(search.key, search.language, search.cost);
        }
        tryWordKeys();
        auto better = [](const KeyCandidate& a, const KeyCandidate& b) {
            return a.score > b.score;
        };
        std::sort(found_.begin(), found_.end(), better);
        found_.resize(std::min(found_.size(),
                               std::max(request_.candidates, request_.settings.rescoredInWords)));
        rescoreInWords();
        std::sort(found_.begin(), found_.end(), better);
        for (std::size_t c = 0; c < std::min(found_.size(), request_.settings.climbedInWords);
             ++c) {
            // With letters enough for each key letter the letter model is seldom wrong.
            if (request_.ciphertext.size() <
                request_.settings.climbedBelowLettersPerKeyLetter * found_[c].key.size()) {
                climbInWords(found_[c].key, found_[c].language);
            }
        }
        std::sort(found_.begin(), found_.end(), better);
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

    // The chain's key, with its cost under the letter-pair model (all pairs).
    LengthSearch seedOf(std::size_t length, Language language) {
        sumPairCosts(pairCosts(language), request_.ciphertext.size() - 1, length, seedTable_);
        std::vector<std::uint8_t> key;
        if (length == 1) {
            key = {0};
            for (std::uint8_t k = 1; k < AlphabetSize; ++k) {
                key[0] = seedTable_[k * 27u] < seedTable_[key[0] * 27u] ? k : key[0];
            }
        } else {
            key = chainSeed(seedTable_, length);
        }
        long cost = 0;
        for (std::size_t p = 0; p < length; ++p) {
            cost += seedTable_[p * PairTableSize + key[p] * AlphabetSize + key[(p + 1) % length]];
        }
        return {length, language, key, cost};
    }

    LengthSearch searchLength(std::size_t length, Language language, int perturbations,
                              std::span<const std::uint8_t> start) {
        KeyClimber climber(request_.ciphertext, *request_.columns, languageModel(language), length);
        climber.setKey(start);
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
    // model on the first letters (a sum of one precomputed term per key
    // letter); the best of those are scored in full.
    void tryWordKeys() {
        if (!request_.words || request_.words->empty()) {
            return;
        }
        const ColumnInverse& columns = *request_.columns;
        const WordKeys& words = *request_.words;
        std::size_t pairs = std::min(request_.ciphertext.size(), WordPassLetters) - 1;
        constexpr std::size_t Square = PairTableSize;
        std::vector<std::uint16_t> table;  // [key position][letter there][next]
        std::vector<std::uint8_t> plain(request_.ciphertext.size());
        struct Ranked {
            long cost;
            std::size_t length, index;
            bool operator<(const Ranked& other) const { return cost < other.cost; }
        };
        for (Language language : request_.languages) {
            const LanguageModel& model = languageModel(language);
            const std::vector<std::uint8_t>& pairCost = pairCosts(language);
            std::vector<Ranked> best;  // a heap of the cheapest, the dearest on top
            // A word longer than the longest key searched is no key either.
            std::size_t longest = std::min(
                {LongestWordKey, pairs, static_cast<std::size_t>(std::max(request_.maxLength, 1))});
            for (std::size_t length = 1; length <= longest; ++length) {
                std::span<const std::uint8_t> keys = words.ofLength(length);
                if (keys.empty()) {
                    continue;
                }
                sumPairCosts(pairCost, pairs, length, table);
                for (std::size_t index = 0; index * length < keys.size(); ++index) {
                    const std::uint8_t* key = keys.data() + index * length;
                    long cost = 0;
                    for (std::size_t p = 0; p + 1 < length; ++p) {
                        cost += table[p * Square + key[p] * AlphabetSize + key[p + 1]];
                    }
                    cost += table[(length - 1) * Square + key[length - 1] * AlphabetSize + key[0]];
                    if (best.size() < request_.settings.wordKeysScoredInFull) {
                        best.push_back({cost, length, index});
                        std::push_heap(best.begin(), best.end());
                    } else if (cost < best.front().cost) {
                        std::pop_heap(best.begin(), best.end());
                        best.back() = {cost, length, index};
                        std::push_heap(best.begin(), best.end());
                    }
                }
            }
            for (const Ranked& ranked : best) {
                auto key = words.ofLength(ranked.length)
                               .subspan(ranked.index * ranked.length, ranked.length);
                for (std::size_t i = 0; i < plain.size(); ++i) {
                    plain[i] = columns.plainOf[key[i % key.size()]][request_.ciphertext[i]];
                }
                offer({key.begin(), key.end()}, language, textCost(plain, model));
            }
        }
    }

    // The candidates' decryptions read as words: the key's charge stays.
    void rescoreInWords() {
        long charge = std::lround(request_.settings.unknownLetterCharge / CostUnit);
        for (KeyCandidate& candidate : found_) {
            double logLikelihood =
                -CostUnit *
                static_cast<double>(textCostInWords(
                    decryptLetters(request_.ciphertext, candidate.key, *request_.columns),
                    languageModel(candidate.language), wordModel(candidate.language), charge));
            candidate.score += logLikelihood - candidate.logLikelihood;
            candidate.logLikelihood = logLikelihood;
        }
    }

    // A key changed a letter at a time while its decryption reads better as
    // words: the letter model's best can lie a letter away from a key whose
    // text is plainly words (a name, a rare word the letters do not favour).
    // Each position tries only the letters the letter model likes best there.
    void climbInWords(std::vector<std::uint8_t> key, Language language) {
        const LanguageModel& model = languageModel(language);
        const WordModel& words = wordModel(language);
        const ColumnInverse& columns = *request_.columns;
        std::span<const std::uint8_t> cipher = request_.ciphertext;
        long charge = std::lround(request_.settings.unknownLetterCharge / CostUnit);
        KeyClimber letters(cipher, columns, model, key.size());
        letters.setKey(key);
        std::vector<std::uint8_t> plain = decryptLetters(cipher, key, columns);
        long cost = textCostInWords(plain, model, words, charge);
        bool changed = false;
        auto place = [&](std::size_t p, std::uint8_t letter) {
            for (std::size_t i = p; i < plain.size(); i += key.size()) {
                plain[i] = columns.plainOf[letter][cipher[i]];
            }
        };
        std::size_t tried = std::min<std::size_t>(request_.settings.lettersTriedInWords, 25);
        for (bool improved = true; improved;) {
            improved = false;
            for (std::size_t p = 0; p < key.size(); ++p) {
                std::array<long, AlphabetSize> letterCosts = letters.costsAt(p);
                letterCosts[key[p]] = std::numeric_limits<long>::max();  // not a change
                std::array<std::uint8_t, AlphabetSize> order;
                std::iota(order.begin(), order.end(), std::uint8_t{0});
                std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(tried),
                                  order.end(), [&](std::uint8_t a, std::uint8_t b) {
                                      return letterCosts[a] < letterCosts[b];
                                  });
                std::uint8_t kept = key[p];
                for (std::size_t t = 0; t < tried; ++t) {
                    place(p, order[t]);
                    if (long trial = textCostInWords(plain, model, words, charge); trial < cost) {
                        cost = trial;
                        key[p] = order[t];
                    }
                }
                place(p, key[p]);
                if (key[p] != kept) {
                    letters.perturb(p, key[p]);
                    improved = changed = true;
                }
            }
        }
        if (changed) {
            offer(key, language, cost);
        }
    }

    const std::vector<std::uint8_t>& pairCosts(Language language) {
        auto& costs = pairCosts_[static_cast<std::size_t>(language)];
        if (costs.empty()) {
            costs = pairCostsOf(request_.ciphertext, *request_.columns, languageModel(language));
        }
        return costs;
    }

    const CrackRequest& request_;
    // A short text is rescored quickly: it gets more rounds, in about the
    // time a full line takes, since it needs them most.
    int effort_ = std::clamp(
        static_cast<int>(EffortLetters / std::max<std::size_t>(request_.ciphertext.size(), 1)), 1,
        4);
    std::array<std::vector<std::uint8_t>, AllLanguages.size()> pairCosts_;
    std::vector<std::int32_t> seedTable_;
    SplitMix random_;
    double wordPenalty_;
    std::vector<KeyCandidate> found_;
};

}  // namespace

long textCost(std::span<const std::uint8_t> letters, const LanguageModel& model) {
    return windowsCostFrom(letters.data(), 0, letters.size(), model);
}

long textCostInWords(std::span<const std::uint8_t> letters, const LanguageModel& model,
                     const WordModel& words, long unknownCharge) {
    // cheapest[i]: the cheapest split of the first i letters.
    std::vector<long> cheapest(letters.size() + 1, std::numeric_limits<long>::max());
    cheapest[0] = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        long here = cheapest[i];
        long alone = here + windowCost(letters.data(), i, model) + unknownCharge;
        cheapest[i + 1] = std::min(cheapest[i + 1], alone);
        WordModel::Walk walk;
        for (std::size_t end = i; end < letters.size(); ++end) {
            WordModel::Step step = words.next(walk, letters[end]);
            if (!step.found) {
                break;
            }
            if (step.cost != WordModel::NotAWord) {
                cheapest[end + 1] = std::min(cheapest[end + 1], here + step.cost);
            }
        }
    }
    return cheapest.back();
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
