// The table loader over arbitrary file bytes, cell by cell against a second,
// deliberately plain statement of its rules that sees the whole file as one
// array. The loader reads in blocks, so the file is also served in reads of
// other sizes: a mistake at a block boundary shows as a difference.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cipher/file_error_codes.hpp"
#include "cipher/file_port.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/substitution_table.hpp"
#include "fuzz_check.hpp"

namespace {

using namespace vigenere;
using fuzzing::require;

constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t EndOfFile = 0x1A;
constexpr std::size_t Block = 128;
constexpr FileHandle TheHandle = 3;

// Each row takes the next 26 bytes of the file, 0x1A where it has none left;
// then the rest of that line is skipped: through a CR and one LF right after
// it, or up to a 0x1A (which stays), or to the end of the file. `consumed`
// tells how far into the file the rules looked.
SubstitutionTable tableByTheRules(std::span<const std::uint8_t> file, std::size_t& consumed) {
    SubstitutionTable table;
    std::size_t at = 0;
    for (std::size_t cell = 0; cell < table.cells.size(); ++cell) {
        table.cells[cell] = at < file.size() ? file[at++] : EndOfFile;
        bool rowDone = cell % LetterCount == LetterCount - 1;
        while (rowDone && at < file.size() && file[at] != EndOfFile) {
            if (file[at++] == CarriageReturn) {
                if (at < file.size() && file[at] == LineFeed) {
                    ++at;
                }
                break;
            }
        }
    }
    consumed = at;
    return table;
}

// The file in memory, handed out in reads of at most `readLimit` bytes; read
// number `failingRead` (from 1; 0 for none) fails as a read fault.
class MemoryFile final : public FilePort {
public:
    MemoryFile(std::span<const std::uint8_t> content, std::size_t readLimit,
               std::size_t failingRead)
        : content_(content), readLimit_(readLimit), failingRead_(failingRead) {}

    FileOpen openForReading(std::string_view name) override {
        require(name == TableFileName, "the table file's name goes out as written");
        ++opens;
        return {Success, TheHandle};
    }

    FileRead read(FileHandle handle, std::span<std::uint8_t> into) override {
        require(handle == TheHandle && opens == 1 && closes == 0, "reads only while open");
        require(!into.empty() && into.size() <= Block, "reads blocks of 1 to 128 bytes");
        ++reads;
        if (reads == failingRead_) {
            return {ReadFault, 0};
        }
        if (handedOut == content_.size()) {
            ++readsAtEnd;
        }
        std::size_t count = std::min({into.size(), readLimit_, content_.size() - handedOut});
        std::copy_n(content_.begin() + static_cast<std::ptrdiff_t>(handedOut), count, into.begin());
        handedOut += count;
        return {Success, count};
    }

    ResultCode close(FileHandle handle) override {
        require(handle == TheHandle, "closes the handle it opened");
        ++closes;
        return Success;
    }

    int opens = 0;
    int closes = 0;
    std::size_t reads = 0;
    std::size_t readsAtEnd = 0;
    std::size_t handedOut = 0;

private:
    std::span<const std::uint8_t> content_;
    std::size_t readLimit_;
    std::size_t failingRead_;
};

// The program's stop never returns; this one leaves by an exception, which
// carries the failure out and leaves the file as the stop found it.
struct Stopped {
    ResultCode code;
    LoadCheckSite site;
};

void throwStop(ResultCode code, LoadCheckSite site) { throw Stopped{code, site}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    std::size_t consumed = 0;
    const SubstitutionTable expected = tableByTheRules(file, consumed);

    // Whole blocks, single bytes, and sizes that put the boundaries elsewhere.
    const std::size_t readLimits[] = {Block, 1, 2, 7, 1 + size % Block};
    for (std::size_t limit : readLimits) {
        MemoryFile port(file, limit, 0);
        SubstitutionTable table;
        try {
            loadSubstitutionTable(table, port, throwStop);
        } catch (const Stopped&) {
            require(false, "a readable file is no failure");
        }
        require(table == expected, "every cell is the one the rules give");
        require(port.opens == 1 && port.closes == 1, "opened and closed once");
        require(port.readsAtEnd <= 1, "no read after a read has brought nothing");
        require(port.handedOut <= consumed + std::min(limit, Block),
                "nothing is read beyond the block that holds the last byte used");
    }

    // The traced load fills the same cells and tells where each came from:
    // the cells of the file in order, a skip between rows, the prefix the
    // rules consumed and nothing beyond it.
    {
        MemoryFile port(file, 7, 0);
        SubstitutionTable table;
        LoadTrace trace;
        require(loadSubstitutionTable(table, port, trace).code == Success,
                "a readable file is no failure");
        require(table == expected, "the traced load fills the same cells");
        require(trace.consumed == consumed, "the trace ends where the rules stop");
        std::uint64_t next = 0;
        for (std::size_t cell = 0; cell < table.cells.size(); ++cell) {
            if (cell < trace.cellsFromFile) {
                std::uint64_t at = trace.cellOffset[cell];
                require(at == next && at < size && file[at] == table.cells[cell],
                        "the cells and skips take the file byte after byte");
                next = at + 1;
            } else {
                require(table.cells[cell] == EndOfFile, "the cells past the file hold 0x1A");
            }
            if (cell % LetterCount == LetterCount - 1 && cell < trace.cellsFromFile) {
                const ByteRange& skip = trace.skipAfterRow[cell / LetterCount];
                require(skip.begin == next && skip.end >= skip.begin,
                        "each skip starts right after its row");
                next = skip.end;
            }
        }
    }

    // A failing read stops the load at once, at a cell or a line skip, with
    // the file still open: the program's stop ends the process there, and the
    // end of the process releases it. A stop that returns finds it closed after.
    if (size > 0) {
        std::size_t failingRead = 1 + data[0] % 8;
        MemoryFile port(file, 16, failingRead);
        SubstitutionTable table;
        bool stopped = false;
        try {
            loadSubstitutionTable(table, port, throwStop);
        } catch (const Stopped& stop) {
            stopped = true;
            require(stop.code == ReadFault, "the stop gets the read's code");
            require(stop.site == LoadCheckSite::readCell || stop.site == LoadCheckSite::skipLine,
                    "a read fails at a cell or at a line skip");
            require(port.reads == failingRead, "nothing is read after the failure");
            require(port.closes == 0, "the file is not closed on the way to the stop");
        }
        require(stopped == (port.reads >= failingRead), "a failed read, and only that, stops");
        if (!stopped) {
            require(table == expected, "a failure that never came changes nothing");
        }

        // The traced load, whose stop returns, hands the failure back with no
        // file left open.
        MemoryFile again(file, 16, failingRead);
        LoadTrace trace;
        LoadFailure failure = loadSubstitutionTable(table, again, trace);
        require((failure.code == ReadFault) == stopped, "the same failure comes back");
        require(again.closes == 1, "a stop that returns leaves no file open");
    }
    return 0;
}
