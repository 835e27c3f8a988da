#include "vtabla/table_file_access.hpp"

#include <array>
#include <cstdint>

#include "cipher/posix_file_port.hpp"

namespace vtabla {

namespace {

using vigenere::LoadCheckSite;
using vigenere::ResultCode;
using vigenere::Success;

// The loader's stop gets no context, so the one failure of the load in
// progress is kept here. The stop returns, and the load ends at once.
FileFailure loadFailure;

void keepLoadFailure(ResultCode code, LoadCheckSite site) {
    FileStep step = FileStep::read;
    if (site == LoadCheckSite::open) {
        step = FileStep::open;
    } else if (site == LoadCheckSite::close) {
        step = FileStep::close;
    }
    loadFailure = {code, step};
}

}  // namespace

LoadedTable loadTableFile(std::string_view name) {
    vigenere::PosixFilePort files;
    LoadedTable loaded;
    loadFailure = {};
    vigenere::loadSubstitutionTable(loaded.table, files, keepLoadFailure, name);
    loaded.failure = loadFailure;
    return loaded;
}

FileFailure scanTableFile(std::string_view name, LineScan& scan) {
    vigenere::PosixFilePort files;
    vigenere::FileOpen opened = files.openForReading(name);
    if (opened.code != Success) {
        return {opened.code, FileStep::open};
    }
    std::array<std::uint8_t, 4096> block{};
    while (scanNeedsMore(scan)) {
        vigenere::FileRead got = files.read(opened.handle, block);
        if (got.code != Success) {
            // The read's failure is the one to tell; the close only releases.
            static_cast<void>(files.close(opened.handle));
            return {got.code, FileStep::read};
        }
        if (got.count == 0) {
            endScan(scan);
            break;
        }
        for (std::size_t i = 0; i < got.count && scanNeedsMore(scan); ++i) {
            scanByte(scan, block[i]);
        }
    }
    if (ResultCode code = files.close(opened.handle); code != Success) {
        return {code, FileStep::close};
    }
    return {};
}

}  // namespace vtabla
