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
// prefix `cmake --install` or the package chose, as the man page does.
InstalledTablePath installedTablePath();

}  // namespace vigenere
