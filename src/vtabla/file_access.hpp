#pragma once

#include <string_view>

#include "cipher/file_error_codes.hpp"
#include "cipher/file_port.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/substitution_table.hpp"
#include "text/result_code.hpp"
#include "vtabla/check.hpp"
#include "vtabla/output.hpp"

namespace vtabla {

struct LoadedTable {
    vigenere::SubstitutionTable table;
    vigenere::LoadTrace trace;
};

struct CheckedTable {
    LoadedTable loaded;
    LayoutScan scan;
};

// The first operation on the file that failed, with the code the program
// itself would stop with.
struct FileFailure {
    vigenere::ResultCode code = vigenere::Success;
    vigenere::FileOperation operation = vigenere::FileOperation::open;
    bool notRegularFile = false;  // the open refused a directory, FIFO, socket or device
};

// Exactly the program's load, from the real file system, with its trace. On a
// failure it is told on `errors` ("vtabla: FILE: cannot be read: code 2: file
// not found (when opening it)") and the result is false.
bool loadOrReport(std::string_view name, Writer& errors, LoadedTable& loaded);

// The same load, and the scan of the file's lines beside its trace, in one
// pass over the file: every block the load reads is scanned on its way, and
// after the load the rest of the file, as far as its lines matter, from the
// same open file. Its close waits until then.
FileFailure loadAndScan(vigenere::FilePort& files, std::string_view name, CheckedTable& checked);

// loadAndScan from the real file system; a failure is told on `errors` as above.
bool loadAndScanOrReport(std::string_view name, Writer& errors, CheckedTable& checked);

}  // namespace vtabla
