#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/file_error_codes.hpp"
#include "cipher/file_port.hpp"
#include "cipher/substitution_table.hpp"
#include "text/result_code.hpp"

namespace vigenere {

// The four places where the load checks a result; the caller decides what each
// reports.
enum class LoadCheckSite { open, readCell, skipLine, close };

// Called with the code of the first failed operation, while the file is still
// open. The program's stop ends the process, and the end of the process
// releases the file.
using LoadFailureStop = void (*)(ResultCode code, LoadCheckSite site);

// Fills all 676 cells from the named file, row A to Z, each row from the next
// 26 bytes of the file after the previous row's line was skipped. A short or
// odd file is no failure: cells beyond its end hold 0x1A. Should a stop
// return, the load closes the file and ends at once with the table as far as
// it got.
void loadSubstitutionTable(SubstitutionTable& table, FilePort& files, LoadFailureStop stop,
                           std::string_view fileName = TableFileName);

// Bytes [begin, end) of the file, counted from 0.
struct ByteRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// Where each byte of the file went. The load takes a prefix of the file, byte
// for byte a cell or part of a skip, and reads nothing after it. Once the file
// has ended every further cell holds 0x1A, so the cells that came from the
// file come first.
struct LoadTrace {
    std::array<std::uint64_t, LetterCount * LetterCount> cellOffset{};  // by cellIndexOf
    std::size_t cellsFromFile = 0;
    std::array<ByteRange, LetterCount> skipAfterRow{};  // empty where the file had ended
    std::uint64_t consumed = 0;                         // the length of the prefix
};

// The operation on the file that a check site stands for.
constexpr FileOperation operationAt(LoadCheckSite site) {
    switch (site) {
        case LoadCheckSite::open:
            return FileOperation::open;
        case LoadCheckSite::readCell:
        case LoadCheckSite::skipLine:
            break;
        case LoadCheckSite::close:
            return FileOperation::close;
    }
    return FileOperation::read;
}

struct LoadFailure {
    ResultCode code = Success;
    LoadCheckSite site = LoadCheckSite::open;
    bool notRegularFile = false;  // as the open found it (FileOpen)
};

// The same load, with the trace of every byte; a failure comes back instead
// of stopping, after the file is closed. The trace is filled as the load
// goes: a cell as soon as it is read, a skip once it has ended, so that the
// port, between two reads, finds every byte placed that the load has passed
// outside a skip still going on.
LoadFailure loadSubstitutionTable(SubstitutionTable& table, FilePort& files, LoadTrace& trace,
                                  std::string_view fileName = TableFileName);

}  // namespace vigenere
