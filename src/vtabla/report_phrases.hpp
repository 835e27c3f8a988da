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

}  // namespace vtabla
