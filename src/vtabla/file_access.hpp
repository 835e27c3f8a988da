#pragma once

#include <string_view>

#include "cipher/load_substitution_table.hpp"
#include "cipher/substitution_table.hpp"
#include "text/result_code.hpp"
#include "vtabla/check.hpp"
#include "vtabla/output.hpp"

namespace vtabla {

// Where reading a file failed.
enum class FileStep { open, read, close };

struct FileFailure {
    vigenere::ResultCode code = vigenere::Success;
    FileStep step = FileStep::open;
    bool notRegularFile = false;  // the open refused a directory, FIFO, socket or device
};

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
