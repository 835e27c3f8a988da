#include "vtabla/file_access.hpp"

#include <array>
#include <cstdint>

#include "cipher/file_error_codes.hpp"
#include "cipher/posix_file_port.hpp"
#include "posix/owned_descriptor.hpp"
#include "text/result_code.hpp"

namespace vtabla {

namespace {

using vigenere::Success;

struct FileFailure {
    vigenere::ResultCode code = vigenere::Success;
    vigenere::FileOperation operation = vigenere::FileOperation::open;
    bool notRegularFile = false;  // the open refused a directory, FIFO, socket or device
};

// The code is the one the program itself would stop with.
bool report(Writer& errors, std::string_view fileName, const FileFailure& failure) {
    put(errors, "vtabla: ");
    putName(errors, fileName);
    put(errors, ": cannot be read: code ");
    putNumber(errors, failure.code);
    put(errors, ": ");
    put(errors, vigenere::fileErrorWords(failure.code));
    put(errors, vigenere::fileOperationWords(failure.operation, failure.notRegularFile));
    put(errors, "\n");
    return false;
}

}  // namespace

bool loadOrReport(std::string_view name, Writer& errors, LoadedTable& loaded) {
    vigenere::PosixFilePort files;
    vigenere::LoadFailure failure =
        vigenere::loadSubstitutionTable(loaded.table, files, loaded.trace, name);
    if (failure.code != Success) {
        return report(errors, name,
                      {failure.code, vigenere::operationAt(failure.site), failure.notRegularFile});
    }
    return true;
}

bool scanOrReport(std::string_view name, Writer& errors, const vigenere::LoadTrace& trace,
                  LayoutScan& scan) {
    vigenere::PosixFilePort files;
    vigenere::FileOpen opened = files.openForReading(name);
    if (opened.code != Success) {
        return report(errors, name,
                      {opened.code, vigenere::FileOperation::open, opened.notRegularFile});
    }
    // Released by its owner on a failed read: that failure is the one to tell.
    vigenere::OwnedDescriptor file(opened.handle);
    std::array<std::uint8_t, 4096> block{};
    while (scanNeedsMore(scan, trace)) {
        vigenere::FileRead got = files.read(file.get(), block);
        if (got.code != Success) {
            return report(errors, name, {got.code, vigenere::FileOperation::read});
        }
        if (got.count == 0) {
            endScan(scan, trace);
            break;
        }
        for (std::size_t i = 0; i < got.count && scanNeedsMore(scan, trace); ++i) {
            scanByte(scan, trace, block[i]);
        }
    }
    if (vigenere::ResultCode code = files.close(file.release()); code != Success) {
        return report(errors, name, {code, vigenere::FileOperation::close});
    }
    return true;
}

}  // namespace vtabla
