#include "cipher/load_substitution_table.hpp"

#include "cipher/text_file_reader.hpp"

namespace vigenere {

namespace {

// The program's load keeps no trace: its calls compile to nothing.
struct NoTrace {
    void cell(std::size_t, std::uint64_t, std::uint64_t) {}
    void skip(int, std::uint64_t, std::uint64_t) {}
};

struct TraceInto {
    LoadTrace& trace;

    // A read that took no byte found the end of the file: the cell holds 0x1A.
    void cell(std::size_t index, std::uint64_t before, std::uint64_t after) {
        if (after != before) {
            trace.cellOffset[index] = before;
            trace.cellsFromFile = index + 1;
        }
        trace.consumed = after;
    }
    void skip(int row, std::uint64_t before, std::uint64_t after) {
        trace.skipAfterRow[static_cast<std::size_t>(row)] = {before, after};
        trace.consumed = after;
    }
};

// The one statement of the load. Each failure goes to `stop` while the file
// is still open; should the stop return, the file is released and the load
// ends there. The close's own result then adds nothing to the failure.
template <typename Stop, typename Trace>
void load(SubstitutionTable& table, FilePort& files, std::string_view fileName, Stop stop,
          Trace trace) {
    TextFileReader reader;
    if (FileOpen opened = openFile(reader, files, fileName); opened.code != Success) {
        stop(LoadFailure{opened.code, LoadCheckSite::open, opened.notRegularFile});
        return;
    }
    std::size_t cell = 0;
    for (int row = 0; row < LetterCount; ++row) {
        for (int column = 0; column < LetterCount; ++column) {
            std::uint64_t before = offsetOf(reader);
            ByteResult read = readByte(reader);
            trace.cell(cell, before, offsetOf(reader));
            table.cells[cell++] = read.byte;
            if (read.code != Success) {
                stop(LoadFailure{read.code, LoadCheckSite::readCell});
                static_cast<void>(closeFile(reader));
                return;
            }
        }
        std::uint64_t before = offsetOf(reader);
        ResultCode code = skipLine(reader);
        trace.skip(row, before, offsetOf(reader));
        if (code != Success) {
            stop(LoadFailure{code, LoadCheckSite::skipLine});
            static_cast<void>(closeFile(reader));
            return;
        }
    }
    if (ResultCode code = closeFile(reader); code != Success) {
        stop(LoadFailure{code, LoadCheckSite::close});
    }
}

}  // namespace

void loadSubstitutionTable(SubstitutionTable& table, FilePort& files, LoadFailureStop stop,
                           std::string_view fileName) {
    load(
        table, files, fileName,
        [stop](const LoadFailure& failure) { stop(failure.code, failure.site); }, NoTrace{});
}

LoadFailure loadSubstitutionTable(SubstitutionTable& table, FilePort& files, LoadTrace& trace,
                                  std::string_view fileName) {
    trace = LoadTrace{};
    LoadFailure failure;
    load(
        table, files, fileName, [&failure](const LoadFailure& stopped) { failure = stopped; },
        TraceInto{trace});
    return failure;
}

}  // namespace vigenere
