#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vigenere {

struct InstalledTablePath {
    std::array<char, 4096> bytes{};
    std::size_t size = 0;

    std::string_view view() const { return {bytes.data(), size}; }
};

// Where the installation keeps the tabula recta: its data folder's
// vigenere/vtabla.dat under the prefix the executable sits in (the
// executable's folder less the install's bin folder). Found from the
// executable rather than built in, it names the right file for whatever
// prefix `cmake --install` or the package chose, as the man page does. Where
// no table is found there (a program run from its build folder), the place
// under the prefix the build was configured with.
InstalledTablePath installedTablePath();

}  // namespace vigenere
