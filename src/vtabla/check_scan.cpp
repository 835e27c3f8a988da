#include "vtabla/check.hpp"

#include <algorithm>
#include <optional>

#include "text/control_bytes.hpp"

namespace vtabla {

namespace {

using vigenere::LetterCount;
using vigenere::LoadTrace;

constexpr std::uint8_t CarriageReturn = vigenere::ControlByte::CarriageReturn;
constexpr std::uint8_t LineFeed = vigenere::ControlByte::LineFeed;
constexpr std::uint8_t EndOfFileByte = vigenere::ControlByte::EndOfFile;

void note(BytesOfAKind& kind, std::uint64_t byte) {
    if (kind.count == 0) {
        kind.first = byte;
    }
    ++kind.count;
}

Place placeOfCell(std::size_t index) {
    return {Landing::cell, static_cast<std::uint8_t>(index / LetterCount),
            static_cast<std::uint8_t>(index % LetterCount)};
}

// The line that the byte ends (at its CR), if any.
std::optional<Line> splitByte(LineSplitter& splitter, std::uint8_t byte) {
    std::uint64_t offset = splitter.offset++;
    if (splitter.afterCr) {
        splitter.afterCr = false;
        if (byte == LineFeed) {
            return std::nullopt;
        }
    }
    Line& line = splitter.line;
    if (!splitter.lineOpen) {
        line.start = offset;
        splitter.lineOpen = true;
    }
    if (byte == CarriageReturn) {
        Line ended = line;
        line = Line{};
        line.number = ended.number + 1;
        splitter.lineOpen = false;
        splitter.afterCr = true;
        return ended;
    }
    ++line.length;
    if (byte == LineFeed) {
        note(line.loneLineFeeds, line.length);
    } else if (byte == EndOfFileByte && line.length > NeededBytes) {
        note(line.lateEndOfFileBytes, line.length);
    }
    return std::nullopt;
}

// At the end of the file: the last line, if it has no line end.
std::optional<Line> endSplit(LineSplitter& splitter) {
    if (!splitter.lineOpen) {
        return std::nullopt;
    }
    splitter.lineOpen = false;
    Line last = splitter.line;
    last.endedByFile = true;
    return last;
}

// The load takes a prefix of the file, each byte of it a cell or part of a
// skip; the cells from the file lie in the order of their offsets.
Place placeOfByte(const LoadTrace& trace, std::uint64_t offset) {
    if (offset >= trace.consumed) {
        return {Landing::notRead};
    }
    auto cells = trace.cellOffset.begin();
    auto cellsEnd = cells + static_cast<std::ptrdiff_t>(trace.cellsFromFile);
    if (auto found = std::lower_bound(cells, cellsEnd, offset);
        found != cellsEnd && *found == offset) {
        return placeOfCell(static_cast<std::size_t>(found - cells));
    }
    for (std::size_t row = 0; row < trace.skipAfterRow.size(); ++row) {
        const vigenere::ByteRange& skip = trace.skipAfterRow[row];
        if (offset >= skip.begin && offset < skip.end) {
            return {Landing::skipped, static_cast<std::uint8_t>(row)};
        }
    }
    return {};
}

Place placeOfEnd(const LoadTrace& trace) {
    if (trace.cellsFromFile == trace.cellOffset.size()) {
        return {};
    }
    Place place = placeOfCell(trace.cellsFromFile);
    place.landing = Landing::pastEnd;
    return place;
}

// A lone LF is reported, since an editor shows a line end there that the
// program does not see, but it breaks no rule of the layout: in the skipped
// tail it changes nothing, and as a cell it is judged with the cells.
void addProblem(LayoutScan& scan, const LineProblem& problem) {
    bool breaksTheLayout =
        problem.kind == LineProblemKind::fewerLines ||
        (problem.line <= NeededLines && problem.kind != LineProblemKind::loneLineFeed);
    if (breaksTheLayout) {
        ++scan.problemsInFirstLines;
    }
    if (scan.problemCount < scan.problems.size()) {
        scan.problems[scan.problemCount++] = problem;
    } else {
        ++scan.problemsNotKept;
    }
}

void addBytesOfAKind(LayoutScan& scan, const LoadTrace& trace, const Line& line,
                     LineProblemKind kind, const BytesOfAKind& bytes) {
    if (bytes.count > 0) {
        addProblem(scan, {kind, line.number, bytes.first, bytes.count, false,
                          placeOfByte(trace, line.start + bytes.first - 1)});
    }
}

// Known for certain only once the load has read the row's last cell.
std::uint8_t columnsFromFile(const LoadTrace& trace, std::size_t row) {
    return static_cast<std::uint8_t>(
        std::min<std::size_t>(LetterCount, trace.cellsFromFile - row * LetterCount));
}

// The rows whose first byte lies in the line, its CR included.
void placeRows(LayoutScan& scan, const LoadTrace& trace, const Line& line) {
    std::uint64_t after = line.start + line.length + (line.endedByFile ? 0 : 1);
    for (std::size_t row = 0; row < scan.rows.size(); ++row) {
        std::size_t firstCell = row * LetterCount;
        if (scan.rows[row].reached || firstCell >= trace.cellsFromFile) {
            continue;
        }
        std::uint64_t offset = trace.cellOffset[firstCell];
        if (offset < line.start || offset >= after) {
            continue;
        }
        scan.rows[row] = {true, line.number, offset - line.start + 1, offset,
                          columnsFromFile(trace, row)};
    }
}

// Lines past the 26th matter only where the load reached them.
void addLine(LayoutScan& scan, const LoadTrace& trace, const Line& line) {
    scan.lines = line.number;
    placeRows(scan, trace, line);
    if (line.number > NeededLines && line.start >= trace.consumed) {
        return;
    }
    bool lateFirst = line.lateEndOfFileBytes.count > 0 && line.loneLineFeeds.count > 0 &&
                     line.lateEndOfFileBytes.first < line.loneLineFeeds.first;
    if (lateFirst) {
        addBytesOfAKind(scan, trace, line, LineProblemKind::endOfFileByteLate,
                        line.lateEndOfFileBytes);
        addBytesOfAKind(scan, trace, line, LineProblemKind::loneLineFeed, line.loneLineFeeds);
    } else {
        addBytesOfAKind(scan, trace, line, LineProblemKind::loneLineFeed, line.loneLineFeeds);
        addBytesOfAKind(scan, trace, line, LineProblemKind::endOfFileByteLate,
                        line.lateEndOfFileBytes);
    }
    if (line.length < NeededBytes) {
        Place end =
            line.endedByFile ? placeOfEnd(trace) : placeOfByte(trace, line.start + line.length);
        addProblem(scan, {LineProblemKind::shortLine, line.number, line.length + 1, line.length,
                          line.endedByFile, end});
    }
}

// The trace places the bytes of a line ended by its CR once the load has
// taken that CR: a cell's place is told as the cell is read, a skip's once it
// ends.
bool loadHasPassed(const Line& line, const LoadTrace& soFar) {
    return line.start + line.length < soFar.consumed;
}

void addFirstWaitingLine(LayoutScan& scan, const LoadTrace& soFar) {
    WaitingLineQueue& waiting = scan.waiting;
    addLine(scan, soFar, waiting.lines[waiting.first]);
    waiting.first = (waiting.first + 1) % waiting.lines.size();
    --waiting.count;
}

void addWaitingLines(LayoutScan& scan, const LoadTrace& soFar, bool loadDone) {
    const WaitingLineQueue& waiting = scan.waiting;
    while (waiting.count > 0 && (loadDone || loadHasPassed(waiting.lines[waiting.first], soFar))) {
        addFirstWaitingLine(scan, soFar);
    }
}

}  // namespace

void scanByteOfLoad(LayoutScan& scan, const LoadTrace& soFar, std::uint8_t byte) {
    addWaitingLines(scan, soFar, false);
    std::optional<Line> ended = splitByte(scan.splitter, byte);
    if (!ended) {
        return;
    }
    WaitingLineQueue& waiting = scan.waiting;
    if (waiting.count == waiting.lines.size()) {
        // Never with the load's reader (see WaitingLines); were it to read
        // further ahead, the oldest line is told with the trace so far.
        addFirstWaitingLine(scan, soFar);
    }
    waiting.lines[(waiting.first + waiting.count) % waiting.lines.size()] = *ended;
    ++waiting.count;
}

void endLoad(LayoutScan& scan, const LoadTrace& trace) {
    addWaitingLines(scan, trace, true);
    // A row found while the load went on may have been read only in part.
    for (std::size_t row = 0; row < scan.rows.size(); ++row) {
        if (scan.rows[row].reached) {
            scan.rows[row].columnsFromFile = columnsFromFile(trace, row);
        }
    }
}

void scanByte(LayoutScan& scan, const LoadTrace& trace, std::uint8_t byte) {
    if (std::optional<Line> ended = splitByte(scan.splitter, byte)) {
        addLine(scan, trace, *ended);
    }
}

void endScan(LayoutScan& scan, const LoadTrace& trace) {
    if (std::optional<Line> last = endSplit(scan.splitter)) {
        addLine(scan, trace, *last);
    }
    if (scan.lines < NeededLines) {
        LineProblem problem;
        problem.kind = LineProblemKind::fewerLines;
        problem.count = scan.lines;
        problem.place = placeOfEnd(trace);
        addProblem(scan, problem);
    }
}

bool scanNeedsMore(const LayoutScan& scan, const LoadTrace& trace) {
    const LineSplitter& splitter = scan.splitter;
    if (splitter.offset < trace.consumed) {
        return true;
    }
    if (splitter.lineOpen) {
        return splitter.line.number <= NeededLines || splitter.line.start < trace.consumed;
    }
    return scan.lines < NeededLines;
}

bool isWellFormed(const LayoutScan& scan) { return scan.problemsInFirstLines == 0; }

}  // namespace vtabla
