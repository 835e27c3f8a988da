#pragma once

#include <cstdint>
#include <string_view>

#include "vtabla/line_scan.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// The small phrases every part of check's report uses.

// "1 line", "3 lines".
void putCount(Writer& out, std::uint64_t count, std::string_view one, std::string_view many);

// "row B, column Z".
void putCell(Writer& out, const Place& place);

// What stands between the two ends of a range: " and " for neighbours
// ("columns A and B", "lines 3 and 4"), " to " for more ("rows D to Y").
void putRangeJoin(Writer& out, std::int64_t first, std::int64_t last);

}  // namespace vtabla
