/*
 * Turns a value into a text bar and asks a descriptor for its terminal's width, falling back to 80
 * columns when the terminal gives none.
 */
#include "vfejt/bar_chart.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <string_view>

namespace vfejt {

namespace {

// U+2588 full block, then U+258F to U+2589: one eighth to seven eighths.
constexpr std::string_view FullBlock = "\u2588";
constexpr std::array<std::string_view, 8> PartialBlocks = {"",       "\u258F", "\u258E", "\u258D",
                                                           "\u258C", "\u258B", "\u258A", "\u2589"};

}  // namespace

void putBar(Output& out, const BarStyle& style, double value, double scale) {
    // Written as negations so that NaN, which fails every comparison, draws nothing too.
    if (!(value > 0) || !(scale > 0)) {
        return;
    }
    double cells = std::fmin(value / scale, 1.0) * style.width;
    if (!style.blocks) {
        auto whole = static_cast<int>(std::lround(cells));
        for (int i = 0; i < whole; ++i) {
            put(out, "#");
        }
        return;
    }
    // Rounded once, in eighths: value 1 of scale 3 at width 40 is 13.33 cells, so 107 eighths,
    // drawn as 13 full blocks and a three-eighths one.
    auto eighths = static_cast<int>(std::lround(cells * 8));
    for (int i = 0; i < eighths / 8; ++i) {
        put(out, FullBlock);
    }
    put(out, PartialBlocks[static_cast<std::size_t>(eighths % 8)]);
}

std::optional<int> terminalColumns(int fd) {
    if (::isatty(fd) == 0) {
        return std::nullopt;
    }
    struct winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return 80;
    }
    return size.ws_col;
}

}  // namespace vfejt
