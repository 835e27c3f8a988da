/*
 * Finds the letter sequences that recur in a text and the factors their distances have in common.
 * One pass looks up where the current three letters last occurred, tallies the factors of that
 * distance, and grows the match to its full length unless it merely continues an earlier one. The
 * occurrences gathered on the way then become sorted Repeat records, and the tallies are reduced
 * to a single factor.
 */
#include "vfejt/kasiski.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace vfejt {

namespace {

constexpr std::size_t TrigramCount = 26 * 26 * 26;

// Reads three letters as a number in base 26: AAA is 0, AAB is 1, ZZZ is 17575. Needs capitals,
// and i + 2 inside the span.
std::size_t trigramAt(std::span<const std::uint8_t> letters, std::size_t i) {
    return (static_cast<std::size_t>(letters[i] - 'A') * 26 + (letters[i + 1] - 'A')) * 26 +
           (letters[i + 2] - 'A');
}

// Among the factors, the one whose share of the distances stands highest above
// the share chance gives it (1 in f); of factors within a tenth of the best,
// the smallest, since every multiple of the key length shares its distances.
int mostShared(const std::vector<std::uint64_t>& factorCounts, std::uint64_t distances) {
    if (distances == 0) {
        return 0;
    }
    double best = 0;
    for (std::size_t f = 2; f < factorCounts.size(); ++f) {
        // Count times f makes factors comparable: of 100 distances chance gives each about 100, so
        // a 5 that divides 60 of them scores 300.
        best = std::max(best, static_cast<double>(factorCounts[f] * f));
    }
    // Chance alone gives every factor about the same score: nothing stands out.
    if (best < 1.5 * static_cast<double>(distances)) {
        return 0;
    }
    // If 5 scores 300 and 10 scores 320, the bar is 288 and 5 is returned.
    for (std::size_t f = 2; f < factorCounts.size(); ++f) {
        if (static_cast<double>(factorCounts[f] * f) >= 0.9 * best) {
            return static_cast<int>(f);
        }
    }
    return 0;
}

}  // namespace

KasiskiFindings examineRepeats(std::span<const std::uint8_t> letters, int maxLength) {
    KasiskiFindings findings;
    findings.factorCounts.assign(static_cast<std::size_t>(maxLength) + 1, 0);
    if (letters.size() < 2 * ShortestRepeat) {
        return findings;
    }
    std::vector<std::int64_t> last(TrigramCount, -1);
    std::map<std::string, std::set<std::uint64_t>> occurrences;
    for (std::size_t i = 0; i + ShortestRepeat <= letters.size(); ++i) {
        std::size_t trigram = trigramAt(letters, i);
        std::int64_t previous = last[trigram];
        last[trigram] = static_cast<std::int64_t>(i);
        if (previous < 0) {
            continue;
        }
        auto p = static_cast<std::size_t>(previous);
        std::uint64_t distance = i - p;
        // Counted before the check for longer repeats, so a recurring run of five letters weighs
        // as three distances, one for each trigram in it.
        ++findings.distanceCount;
        for (std::size_t f = 2; f < findings.factorCounts.size(); ++f) {
            findings.factorCounts[f] += distance % f == 0 ? 1u : 0u;
        }
        // A pair that reaches further back is part of a longer repeat, counted
        // where that one starts.
        if (p > 0 && letters[p - 1] == letters[i - 1]) {
            continue;
        }
        std::size_t length = ShortestRepeat;
        // The two copies may overlap: AAAAAA gives AAAAA at positions 1 and 2.
        while (i + length < letters.size() && letters[p + length] == letters[i + length]) {
            ++length;
        }
        // A middle occurrence comes up twice, as the later place of one pair and the earlier of
        // the next; the set keeps it once and in rising order.
        std::set<std::uint64_t>& at =
            occurrences[std::string(letters.begin() + static_cast<std::ptrdiff_t>(i),
                                    letters.begin() + static_cast<std::ptrdiff_t>(i + length))];
        at.insert(p + 1);
        at.insert(i + 1);
    }
    for (auto& [sequence, positions] : occurrences) {
        Repeat repeat{sequence, {positions.begin(), positions.end()}, {}, {}};
        // gcd(0, d) is d, so the first distance seeds it. Distances 12 and 18 leave 6, whose
        // factors 2, 3 and 6 are listed.
        std::uint64_t common = 0;
        for (std::size_t k = 1; k < repeat.positions.size(); ++k) {
            std::uint64_t distance = repeat.positions[k] - repeat.positions[k - 1];
            repeat.distances.push_back(distance);
            common = std::gcd(common, distance);
        }
        for (int f = 2; f <= maxLength; ++f) {
            if (common % static_cast<std::uint64_t>(f) == 0) {
                repeat.sharedFactors.push_back(f);
            }
        }
        findings.repeats.push_back(std::move(repeat));
    }
    std::stable_sort(findings.repeats.begin(), findings.repeats.end(),
                     [](const Repeat& a, const Repeat& b) {
                         if (a.letters.size() != b.letters.size()) {
                             return a.letters.size() > b.letters.size();
                         }
                         if (a.positions.size() != b.positions.size()) {
                             return a.positions.size() > b.positions.size();
                         }
                         return a.positions.front() < b.positions.front();
                     });
    findings.mostSharedFactor = mostShared(findings.factorCounts, findings.distanceCount);
    return findings;
}

}  // namespace vfejt
