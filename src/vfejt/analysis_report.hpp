#pragma once

#include "vfejt/analysis.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

// The analysis for people: figures with bar charts `columns` wide, in Unicode
// blocks when `blocks` (a terminal) and in '#' otherwise.
void putTextReport(Output& out, const Analysis& analysis, int columns, bool blocks);

// The same figures as one JSON object and a line end.
void putJsonReport(Output& out, const Analysis& analysis);

}  // namespace vfejt
