#include "app/installed_table.hpp"

#include <unistd.h>

// From the build: how many folders deep the install's bin folder lies under
// the prefix (-1 when it is absolute), the table's path under the prefix, and
// the table's path under the prefix configured, for when the executable
// cannot be found.
#ifndef VIGENERE_BIN_DEPTH
#error "VIGENERE_BIN_DEPTH comes from src/CMakeLists.txt"
#endif

namespace vigenere {

namespace {

constexpr int BinDepth = VIGENERE_BIN_DEPTH;
constexpr std::string_view TableUnderPrefix = VIGENERE_TABLE_UNDER_PREFIX;
constexpr std::string_view ConfiguredTable = VIGENERE_CONFIGURED_TABLE;

InstalledTablePath pathOf(std::string_view text) {
    InstalledTablePath path;
    path.size = text.copy(path.bytes.data(), path.bytes.size());
    return path;
}

// For an executable at the path given (absolute, links resolved).
InstalledTablePath installedTablePathFor(std::string_view executable) {
    if (BinDepth < 0) {
        return pathOf(ConfiguredTable);
    }
    // The executable's own name, then one folder for each level of bin.
    std::string_view prefix = executable;
    for (int level = 0; level <= BinDepth; ++level) {
        std::size_t slash = prefix.rfind('/');
        if (slash == std::string_view::npos) {
            return pathOf(ConfiguredTable);
        }
        prefix = prefix.substr(0, slash);
    }
    if (prefix.size() + 1 + TableUnderPrefix.size() >= InstalledTablePath{}.bytes.size()) {
        return pathOf(ConfiguredTable);
    }
    InstalledTablePath path = pathOf(prefix);
    path.bytes[path.size++] = '/';
    path.size += TableUnderPrefix.copy(path.bytes.data() + path.size, TableUnderPrefix.size());
    return path;
}

}  // namespace

InstalledTablePath installedTablePath() {
    std::array<char, InstalledTablePath{}.bytes.size()> executable{};
    ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= executable.size()) {
        return pathOf(ConfiguredTable);
    }
    // A program run from its build folder has no table beside it: the place
    // an install would put it is the better answer.
    InstalledTablePath path =
        installedTablePathFor({executable.data(), static_cast<std::size_t>(length)});
    return access(path.bytes.data(), F_OK) == 0 ? path : pathOf(ConfiguredTable);
}

}  // namespace vigenere
