#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vfejt {

// A sequence of letters that occurs more than once.
struct Repeat {
    std::string letters;
    std::vector<std::uint64_t> positions;  // letter positions from 1, rising
    std::vector<std::uint64_t> distances;  // between successive positions
    std::vector<int> sharedFactors;        // 2 to the longest length, dividing every distance
};

struct KasiskiFindings {
    std::vector<Repeat> repeats;  // longest first, then the most frequent, then the earliest
    std::uint64_t distanceCount = 0;
    // [f]: how many distances f divides, for f from 2 to the longest length.
    std::vector<std::uint64_t> factorCounts;
    int mostSharedFactor = 0;  // the factor that divides the most distances beyond chance; 0: none
};

inline constexpr int ShortestRepeat = 3;

// Kasiski's examination of the letters (capitals): every sequence of three
// letters or more that recurs, the distance from each occurrence of its first
// three letters to the next, and the factors of 2 to `maxLength` those share.
KasiskiFindings examineRepeats(std::span<const std::uint8_t> letters, int maxLength);

}  // namespace vfejt
