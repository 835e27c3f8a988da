#pragma once

#include <optional>
#include <string_view>

#include "cipher/file_error_codes.hpp"
#include "cipher/substitution_table.hpp"
#include "text/result_code.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

struct ChosenTable {
    vigenere::SubstitutionTable table;
    std::string_view name;  // the file it came from; empty for the tabula recta
    vigenere::ResultCode code = vigenere::Success;                      // not Success: no table
    vigenere::FileOperation operation = vigenere::FileOperation::open;  // where it failed
    bool notRegularFile = false;  // the open found a name that is no regular file
};

// The named file, loaded by the program's own loader (an empty name is a file
// that cannot be found, not the default). Without a name: the program's
// vtabla.dat in the current directory where there is one, else the tabula
// recta.
ChosenTable chooseTable(std::optional<std::string_view> name);

// "vfejt: FILE: cannot be read: code 2: file not found (when opening it)" and
// a line end, with the code the program itself would stop with.
void putUnreadableTable(Output& errors, const ChosenTable& chosen);

}  // namespace vfejt
