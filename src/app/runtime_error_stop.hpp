#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/check_locations.hpp"
#include "text/result_code.hpp"

namespace vigenere {

struct ReportLine {
    std::array<char, 40> bytes{};
    std::size_t size = 0;

    std::string_view view() const { return {bytes.data(), size}; }
};

// "Runtime error 002 at 0001:0010." and CR LF: the code in three decimal
// digits, the location in upper-case hexadecimal.
ReportLine formatRuntimeErrorReport(ResultCode code, CheckLocation location);

// Closes the console, writes the report line to standard output and ends the
// process with the code as its status. A note, if given, is written after the
// report line, with the terminal already restored.
[[noreturn]] void runtimeErrorStop(ResultCode code, CheckLocation location,
                                   void (*note)() = nullptr);

// The check made right after every console and file operation.
inline void checkResult(ResultCode code, CheckLocation location) {
    if (code != Success) {
        runtimeErrorStop(code, location);
    }
}

}  // namespace vigenere
