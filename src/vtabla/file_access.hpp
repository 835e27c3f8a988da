#pragma once

#include <string_view>

#include "cipher/load_substitution_table.hpp"
#include "cipher/substitution_table.hpp"
#include "vtabla/check.hpp"
#include "vtabla/output.hpp"

namespace vtabla {

struct LoadedTable {
    vigenere::SubstitutionTable table;
    vigenere::LoadTrace trace;
};

// Exactly the program's load, from the real file system, with its trace. On a
// failure it is told on `errors` ("vtabla: FILE: cannot be read: code 2: file
// not found (when opening it)") and the result is false.
bool loadOrReport(std::string_view name, Writer& errors, LoadedTable& loaded);

// Reads the file once more, as far as its lines matter, and scans them beside
// the load's trace; a failure is told on `errors` as above.
bool scanOrReport(std::string_view name, Writer& errors, const vigenere::LoadTrace& trace,
                  LayoutScan& scan);

}  // namespace vtabla
