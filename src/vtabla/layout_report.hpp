#pragma once

#include <string_view>

#include "vtabla/line_scan.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// The first part of check's report: each layout problem of the lines, as
// FILE:LINE:BYTE with the row and column it affects, then the rows that do
// not come from their own line.
void putLayoutReport(Writer& out, std::string_view fileName, const LineScan& scan);

}  // namespace vtabla
