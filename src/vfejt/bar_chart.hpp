#pragma once

#include <optional>

#include "vfejt/output.hpp"

namespace vfejt {

// How bars are drawn: in Unicode blocks to eighths of a cell on a terminal,
// in '#' to whole cells in plain text.
struct BarStyle {
    bool blocks = false;
    int width = 40;  // cells for a bar of the full scale
};

// A bar of `value` against `scale` (which fills the width); nothing for 0.
void putBar(Output& out, const BarStyle& style, double value, double scale);

// The columns of the terminal on the descriptor; nothing when it is none.
std::optional<int> terminalColumns(int fd);

}  // namespace vfejt
