/*
 * Supplies the statistics for breaking a cipher with a periodic key: coincidence indexes, a
 * ranking of key lengths and the best key letter for a column. PeriodTally takes the letters as
 * they stream by and can rebuild the counts of a column for any length up to its maximum. Those
 * columns feed meanColumnCoincidence and bestShift. The functions that rank lengths expect one
 * mean per length, with length 1 at index 0.
 */
#include "vfejt/letter_statistics.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace vfejt {

namespace {

using vigenere::LetterCount;

// Counts modulo one number serve every length that divides it. The first
// such number takes the highest powers of the small primes while it stays
// this small (5040 for lengths up to 20); the lengths it misses share others
// (4199 = 19 * 17 * 13, and 11): three passes over the letters, not twenty.
constexpr int LargestSharedModulus = 8192;

// Returns numbers such that each length from 1 to maxLength divides at least one of them. For 20
// the first loop multiplies 16, 9, 5 and 7 into 5040 and stops at 11, which would make 55440.
std::vector<int> moduliFor(int maxLength) {
    int shared = 1;
    for (int prime = 2; prime <= maxLength; ++prime) {
        bool isPrime = true;
        for (int d = 2; d * d <= prime; ++d) {
            isPrime = isPrime && prime % d != 0;
        }
        if (!isPrime) {
            continue;
        }
        int power = prime;
        while (power * prime <= maxLength) {
            power *= prime;
        }
        if (shared * power > LargestSharedModulus) {
            break;
        }
        shared *= power;
    }
    // The lengths it misses share further numbers, each as small.
    std::vector<int> moduli = {shared};
    // For 20, 19 opens a second number, 17 and 13 are joined to it, and 11 would make 46189 and so
    // opens a third. The size check keeps the first number as it is. Joining by least common
    // multiple keeps the lengths already covered.
    for (int length = maxLength; length >= 1; --length) {
        bool covered = std::any_of(moduli.begin(), moduli.end(),
                                   [length](int modulus) { return modulus % length == 0; });
        if (covered) {
            continue;
        }
        int& last = moduli.back();
        int joined = std::lcm(last, length);
        if (moduli.size() > 1 && joined <= LargestSharedModulus) {
            last = joined;
        } else {
            moduli.push_back(length);
        }
    }
    return moduli;
}

}  // namespace

std::uint64_t totalOf(const LetterCounts& counts) {
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

// For AAB the two A give 2 * 1 and the B gives 0, over 3 * 2: a third.
double indexOfCoincidence(const LetterCounts& counts) {
    std::uint64_t total = totalOf(counts);
    if (total < 2) {
        return 0;
    }
    double pairs = 0;
    for (std::uint64_t count : counts) {
        pairs += static_cast<double>(count) * (static_cast<double>(count) - 1);
    }
    return pairs / (static_cast<double>(total) * (static_cast<double>(total) - 1));
}

double coincidenceOf(const LetterShares& shares) {
    double sum = 0;
    for (double share : shares) {
        sum += share * share;
    }
    return sum;
}

// With 1000 letters, an index of 0.045 and a language at 0.066, the denominator is about 6.56 and
// the estimate 27.54 / 6.56, about 4.2. A text whose index equals the language's comes out at 1, a
// key of one letter.
double friedmanEstimate(double coincidence, std::uint64_t letters, double languageCoincidence) {
    auto n = static_cast<double>(letters);
    double denominator = (n - 1) * coincidence - n * RandomCoincidence + languageCoincidence;
    if (letters < 2 || denominator <= 0) {
        return 0;
    }
    return (languageCoincidence - RandomCoincidence) * n / denominator;
}

PeriodTally::PeriodTally(int maxLength) : maxLength_(maxLength) {
    for (int modulus : moduliFor(maxLength)) {
        std::size_t cells = static_cast<std::size_t>(modulus) * LetterCount;
        residues_.push_back(
            {modulus, 0, std::vector<std::uint16_t>(cells), std::vector<std::uint64_t>(cells), 0});
    }
}

// The position stays untouched: folding moves counts, not the place in the text.
void PeriodTally::fold(Residues& residues) {
    for (std::size_t cell = 0; cell < residues.recent.size(); ++cell) {
        residues.totals[cell] += residues.recent[cell];
        residues.recent[cell] = 0;
    }
    residues.lettersSinceFold = 0;
}

void PeriodTally::add(std::span<const std::uint8_t> letterIndices) {
    for (Residues& residues : residues_) {
        // A cell gets one letter in `modulus` at most: with no more letters
        // than this since the fold, none can pass the counter's range. A
        // batch larger than that is counted in parts.
        const std::size_t room =
            std::size_t{UINT16_MAX} * static_cast<std::size_t>(residues.modulus);
        std::span<const std::uint8_t> rest = letterIndices;
        while (!rest.empty()) {
            // Folding a full table first leaves room for at least one letter, so the part taken
            // below is not empty and the loop moves on.
            if (residues.lettersSinceFold == room) {
                fold(residues);
            }
            std::span<const std::uint8_t> part =
                rest.first(std::min<std::size_t>(rest.size(), room - residues.lettersSinceFold));
            rest = rest.subspan(part.size());
            residues.lettersSinceFold += part.size();
            std::uint16_t* counts = residues.recent.data();
            const std::size_t last = static_cast<std::size_t>(residues.modulus - 1) * LetterCount;
            std::size_t row = static_cast<std::size_t>(residues.position) * LetterCount;
            for (std::uint8_t letter : part) {
                ++counts[row + letter];
                // The row is the offset of a residue's 26 cells; comparing it with the last one
                // avoids a division for each letter. With modulus 1 it stays at 0.
                row = row == last ? 0 : row + LetterCount;
            }
            // Kept for the next call, so the counts do not depend on how the text is cut into
            // batches.
            residues.position = static_cast<int>(row / LetterCount);
        }
    }
}

// Sums the residues that fall into the column: for length 4, column 1 and modulus 5040 these are
// 1, 5, 9 and so on to 5037. The length must be from 1 to the maximum and the column below it.
LetterCounts PeriodTally::column(int length, int column) const {
    LetterCounts counts{};
    for (const Residues& residues : residues_) {
        if (residues.modulus % length != 0) {
            continue;
        }
        for (int residue = column; residue < residues.modulus; residue += length) {
            for (int letter = 0; letter < LetterCount; ++letter) {
                std::size_t cell = static_cast<std::size_t>(residue) * LetterCount +
                                   static_cast<std::size_t>(letter);
                // Adding both tables gives the full count without a fold, so columns can be read
                // between calls of add.
                counts[static_cast<std::size_t>(letter)] +=
                    residues.totals[cell] + residues.recent[cell];
            }
        }
        // A length may divide several of the moduli, and each has counted the whole text; going on
        // would count the letters again.
        break;
    }
    return counts;
}

// The columns weigh the same whatever their size. One with fewer than two letters counts as 0 and
// pulls the mean down, as happens with long keys on short texts.
double meanColumnCoincidence(const PeriodTally& tally, int length) {
    double sum = 0;
    for (int column = 0; column < length; ++column) {
        sum += indexOfCoincidence(tally.column(length, column));
    }
    return sum / length;
}

int likelyKeyLength(const std::vector<double>& meanByLength) {
    for (std::size_t i = 0; i < meanByLength.size(); ++i) {
        if (meanByLength[i] >= StandoutCoincidence) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::vector<int> likeliestLengths(const std::vector<double>& meanByLength, int count) {
    std::vector<int> order;
    for (std::size_t i = 0; i < meanByLength.size(); ++i) {
        order.push_back(static_cast<int>(i) + 1);
    }
    // The order starts out rising and the sort is stable, so of equal means the shorter length
    // comes first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return meanByLength[static_cast<std::size_t>(a - 1)] >
               meanByLength[static_cast<std::size_t>(b - 1)];
    });
    std::vector<int> chosen;
    int likely = likelyKeyLength(meanByLength);
    if (likely > 0) {
        chosen.push_back(likely);
    }
    for (int length : order) {
        if (static_cast<int>(chosen.size()) >= count) {
            break;
        }
        bool taken = std::find(chosen.begin(), chosen.end(), length) != chosen.end();
        // With 5 as the likely length, 10, 15 and 20 are left out even if their means are higher,
        // so fewer than `count` lengths may come back.
        if (!taken && (likely == 0 || length % likely != 0)) {
            chosen.push_back(length);
        }
    }
    return chosen;
}

double chiSquared(const LetterCounts& observed, const LetterShares& expected) {
    auto total = static_cast<double>(totalOf(observed));
    double sum = 0;
    for (int letter = 0; letter < LetterCount; ++letter) {
        double wanted = total * expected[static_cast<std::size_t>(letter)];
        // A share of 0 would mean dividing by zero. For an empty column this skips each letter,
        // and the sum is 0.
        if (wanted <= 0) {
            continue;
        }
        double difference =
            static_cast<double>(observed[static_cast<std::size_t>(letter)]) - wanted;
        sum += difference * difference / wanted;
    }
    return sum;
}

ColumnShift bestShift(const LetterCounts& cipherColumn,
                      const vigenere::SubstitutionTable& decodingTable,
                      const LetterShares& languageShares) {
    // Chi-squared is not negative, so -1 marks that no key has been tried. Of equal values the
    // earlier key letter stays; an empty column gives A with 0.
    ColumnShift best{'A', -1};
    for (int key = 0; key < LetterCount; ++key) {
        LetterCounts plain{};
        for (int cipher = 0; cipher < LetterCount; ++cipher) {
            std::uint8_t letter = vigenere::cellAtIndex(decodingTable, cipher, key);
            // Adding, not assigning, keeps the column's total even where a table decodes two
            // cipher letters to the same plain one.
            plain[static_cast<std::size_t>(letter - 'A')] +=
                cipherColumn[static_cast<std::size_t>(cipher)];
        }
        double value = chiSquared(plain, languageShares);
        if (best.chiSquared < 0 || value < best.chiSquared) {
            best = {static_cast<std::uint8_t>('A' + key), value};
        }
    }
    return best;
}

}  // namespace vfejt
