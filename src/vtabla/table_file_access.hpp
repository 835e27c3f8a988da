#pragma once

#include <string_view>

#include "cipher/file_error_codes.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/substitution_table.hpp"
#include "text/result_code.hpp"
#include "vtabla/line_scan.hpp"

namespace vtabla {

// Where reading a file failed.
enum class FileStep { open, read, close };

struct FileFailure {
    vigenere::ResultCode code = vigenere::Success;
    FileStep step = FileStep::open;
};

struct LoadedTable {
    vigenere::SubstitutionTable table;
    FileFailure failure;  // code Success: the table is what the program would load
};

// Exactly the program's load, from the real file system; a failure comes back
// instead of ending the process.
LoadedTable loadTableFile(std::string_view name);

// Reads the file once more, as far as its lines matter, for the scan.
FileFailure scanTableFile(std::string_view name, LineScan& scan);

}  // namespace vtabla
