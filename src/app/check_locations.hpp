#pragma once

#include <cstdint>

#include "cipher/load_substitution_table.hpp"

namespace vigenere {

// Where a check of a result was made, as the error report names it.
struct CheckLocation {
    std::uint16_t segment;
    std::uint16_t offset;

    friend constexpr bool operator==(CheckLocation, CheckLocation) = default;
};

// Every place that checks a result, each with a value of its own. Segment 1
// holds the table load, segment 2 the dialogue.
namespace CheckLocations {
inline constexpr CheckLocation TableOpen{0x0001, 0x0010};
inline constexpr CheckLocation TableReadCell{0x0001, 0x0020};
inline constexpr CheckLocation TableSkipLine{0x0001, 0x0030};
inline constexpr CheckLocation TableClose{0x0001, 0x0040};

inline constexpr CheckLocation FirstPrompt{0x0002, 0x0010};
inline constexpr CheckLocation PlaintextRead{0x0002, 0x0020};
inline constexpr CheckLocation SecondPrompt{0x0002, 0x0030};
inline constexpr CheckLocation KeyRead{0x0002, 0x0040};
inline constexpr CheckLocation Announcement{0x0002, 0x0050};
inline constexpr CheckLocation NormalizedText{0x0002, 0x0060};
inline constexpr CheckLocation Heading{0x0002, 0x0070};
inline constexpr CheckLocation Ciphertext{0x0002, 0x0080};
inline constexpr CheckLocation FinalRead{0x0002, 0x0090};
}  // namespace CheckLocations

constexpr CheckLocation locationOf(LoadCheckSite site) {
    switch (site) {
        case LoadCheckSite::open:
            return CheckLocations::TableOpen;
        case LoadCheckSite::readCell:
            return CheckLocations::TableReadCell;
        case LoadCheckSite::skipLine:
            return CheckLocations::TableSkipLine;
        case LoadCheckSite::close:
            return CheckLocations::TableClose;
    }
    return CheckLocations::TableOpen;
}

}  // namespace vigenere
