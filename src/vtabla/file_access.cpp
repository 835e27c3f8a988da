#include "vtabla/file_access.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cipher/posix_file_port.hpp"
#include "cipher/text_file_reader.hpp"

namespace vtabla {

namespace {

using vigenere::FileHandle;
using vigenere::FileOperation;
using vigenere::Success;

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

FileFailure failureOf(const vigenere::LoadFailure& failure) {
    return {failure.code, vigenere::operationAt(failure.site), failure.notRegularFile};
}

// The load's port for check: it reads the file through `files` in large
// blocks, hands the load its blocks from them, and scans every byte it hands
// over. The load's close only marks the end of the load: the file stays open
// for the rest of the scan.
class ScanningPort final : public vigenere::FilePort {
public:
    ScanningPort(vigenere::FilePort& files, CheckedTable& checked)
        : files_(files), checked_(checked) {}
    ScanningPort(const ScanningPort&) = delete;
    ScanningPort& operator=(const ScanningPort&) = delete;
    ~ScanningPort() {
        if (handle_ >= 0) {
            static_cast<void>(files_.close(handle_));
        }
    }

    vigenere::FileOpen openForReading(std::string_view name) override {
        vigenere::FileOpen opened = files_.openForReading(name);
        if (opened.code == Success) {
            handle_ = opened.handle;
        }
        return opened;
    }

    vigenere::FileRead read(FileHandle, std::span<std::uint8_t> into) override {
        if (vigenere::ResultCode code = fill(); code != Success) {
            return {code, 0};
        }
        // No more than the load's own block, so that no more lines wait
        // than check keeps (WaitingLines).
        std::size_t count =
            std::min({into.size(), vigenere::TextFileReader::BlockSize, end_ - position_});
        for (std::size_t i = 0; i < count; ++i) {
            into[i] = block_[position_];
            scanByteOfLoad(checked_.scan, checked_.loaded.trace, block_[position_++]);
        }
        return {Success, count};
    }

    vigenere::ResultCode close(FileHandle) override { return Success; }

    // After a load that succeeded: the rest of the lines, then the close.
    FileFailure scanTheRest() {
        LayoutScan& scan = checked_.scan;
        const vigenere::LoadTrace& trace = checked_.loaded.trace;
        endLoad(scan, trace);
        while (scanNeedsMore(scan, trace)) {
            if (vigenere::ResultCode code = fill(); code != Success) {
                return {code, FileOperation::read};
            }
            if (position_ == end_) {
                endScan(scan, trace);
                break;
            }
            scanByte(scan, trace, block_[position_++]);
        }
        vigenere::ResultCode code = files_.close(handle_);
        handle_ = -1;
        if (code != Success) {
            return {code, FileOperation::close};
        }
        return {};
    }

private:
    // A new block once this one is spent, until the end of the file, which
    // leaves position_ == end_.
    vigenere::ResultCode fill() {
        if (position_ < end_ || atEnd_) {
            return Success;
        }
        vigenere::FileRead got = files_.read(handle_, block_);
        position_ = 0;
        end_ = got.code == Success ? got.count : 0;
        atEnd_ = got.code == Success && got.count == 0;
        return got.code;
    }

    vigenere::FilePort& files_;
    CheckedTable& checked_;
    FileHandle handle_ = -1;
    std::array<std::uint8_t, 16384> block_{};
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
};

}  // namespace

bool loadOrReport(std::string_view name, Writer& errors, LoadedTable& loaded) {
    vigenere::PosixFilePort files;
    vigenere::LoadFailure failure =
        vigenere::loadSubstitutionTable(loaded.table, files, loaded.trace, name);
    if (failure.code != Success) {
        return report(errors, name, failureOf(failure));
    }
    return true;
}

FileFailure loadAndScan(vigenere::FilePort& files, std::string_view name, CheckedTable& checked) {
    ScanningPort port(files, checked);
    vigenere::LoadFailure failure =
        vigenere::loadSubstitutionTable(checked.loaded.table, port, checked.loaded.trace, name);
    if (failure.code != Success) {
        return failureOf(failure);
    }
    return port.scanTheRest();
}

bool loadAndScanOrReport(std::string_view name, Writer& errors, CheckedTable& checked) {
    vigenere::PosixFilePort files;
    FileFailure failure = loadAndScan(files, name, checked);
    if (failure.code != Success) {
        return report(errors, name, failure);
    }
    return true;
}

}  // namespace vtabla
