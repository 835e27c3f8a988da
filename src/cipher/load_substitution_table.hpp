#pragma once

#include "cipher/file_port.hpp"
#include "cipher/substitution_table.hpp"
#include "text/result_code.hpp"

namespace vigenere {

// The four places where the load checks a result; the caller decides what each
// reports.
enum class LoadCheckSite { open, readCell, skipLine, close };

// Called with the code of the first failed operation. The program's stop ends
// the process; should a stop return, the load closes the file and ends at once
// with the table as far as it got.
using LoadFailureStop = void (*)(ResultCode code, LoadCheckSite site);

// Fills all 676 cells from the named file, row A to Z, each row from the next
// 26 bytes of the file after the previous row's line was skipped. A short or
// odd file is no failure: cells beyond its end hold 0x1A.
void loadSubstitutionTable(SubstitutionTable& table, FilePort& files, LoadFailureStop stop,
                           std::string_view fileName = TableFileName);

}  // namespace vigenere
