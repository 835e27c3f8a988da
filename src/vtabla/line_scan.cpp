/*
 * Follows two views of the same bytes at once: the lines of the file, and the loader's walk
 * through rows, columns and skips. For each byte scanByte moves the load one step with loadStep,
 * which tells where the byte lands, and the line side uses that Place to say what a problem
 * affects. Problems are stored when a line ends, so they come in file order. All state is in the
 * LineScan: the caller feeds bytes while scanNeedsMore is true and calls endScan if the file ends
 * first.
 */
#include "vtabla/line_scan.hpp"

#include "text/control_bytes.hpp"

namespace vtabla {

namespace {

constexpr std::uint8_t CarriageReturn = vigenere::ControlByte::CarriageReturn;
constexpr std::uint8_t LineFeed = vigenere::ControlByte::LineFeed;
constexpr std::uint8_t EndOfFileByte = vigenere::ControlByte::EndOfFile;

// A lone LF is reported, since an editor shows a line end there that the
// program does not see, but it breaks no rule of the layout: in the skipped
// tail it changes nothing, and as a cell it is judged with the cells.
void addProblem(LineScan& scan, const LineProblem& problem) {
    bool breaksTheLayout =
        problem.kind == LineProblemKind::fewerLines ||
        (problem.line <= NeededLines && problem.kind != LineProblemKind::loneLineFeed);
    // Counted before the check for room, so that isWellFormed is right even when the problem
    // itself is no longer kept.
    if (breaksTheLayout) {
        ++scan.problemsInFirstLines;
    }
    if (scan.problemCount < scan.problems.size()) {
        scan.problems[scan.problemCount++] = problem;
    } else {
        ++scan.problemsNotKept;
    }
}

Place takeCell(LineScan& scan, std::uint64_t byte) {
    RowOrigin& origin = scan.rows[scan.row];
    // The first cell of a row fixes its origin. scan.offset is still that of this byte, because
    // scanByte raises it only afterwards.
    if (scan.column == 0) {
        origin.reached = true;
        origin.line = scan.line;
        origin.byte = byte;
        origin.offset = scan.offset;
    }
    // The place is taken before the column moves on; after the 26th cell the column would be 26,
    // which is no cell.
    Place place{Landing::cell, scan.row, scan.column};
    ++scan.column;
    origin.columnsFromFile = scan.column;
    if (scan.column == vigenere::LetterCount) {
        scan.phase = LoadPhase::skip;
    }
    return place;
}

void endSkip(LineScan& scan) {
    ++scan.row;
    scan.column = 0;
    // After row Z the phase has to become done, since scan.row is then 26 and takeCell would index
    // past the rows.
    scan.phase = scan.row == vigenere::LetterCount ? LoadPhase::done : LoadPhase::cells;
}

// One byte through the load: row after row, 26 bytes, then a skip up to and
// including the next CR and an LF right after it; a 0x1A ends the skip in
// front of itself and so becomes the next row's first cell.
Place loadStep(LineScan& scan, std::uint8_t byte, std::uint64_t byteInLine) {
    switch (scan.phase) {
        case LoadPhase::cells:
            return takeCell(scan, byteInLine);
        case LoadPhase::skip:
            if (byte == EndOfFileByte) {
                endSkip(scan);
                // The 0x1A is not used up by the skip. It becomes column 0 of the next row, unless
                // row Z was the last one filled.
                return scan.phase == LoadPhase::done ? Place{Landing::notRead}
                                                     : takeCell(scan, byteInLine);
            }
            if (byte == CarriageReturn) {
                scan.phase = LoadPhase::skipAfterCr;
            }
            return {Landing::skipped, scan.row};
        case LoadPhase::skipAfterCr:
            if (byte == LineFeed) {
                Place place{Landing::skipped, scan.row};
                endSkip(scan);
                return place;
            }
            // A CR alone ended the line, so this byte, even another CR, is already the first cell
            // of the next row.
            endSkip(scan);
            return scan.phase == LoadPhase::done ? Place{Landing::notRead}
                                                 : takeCell(scan, byteInLine);
        case LoadPhase::done:
            break;
    }
    return {Landing::notRead};
}

// What the end of the file means for the load at this point.
Place placeOfEnd(const LineScan& scan) {
    switch (scan.phase) {
        case LoadPhase::cells:
            return {Landing::pastEnd, scan.row, scan.column};
        case LoadPhase::skip:
        case LoadPhase::skipAfterCr:
            // A row whose cells are all read is complete even if its line end is missing. The gap
            // then starts at the next row, and after row Z there is none.
            if (scan.row + 1 < vigenere::LetterCount) {
                return {Landing::pastEnd, static_cast<std::uint8_t>(scan.row + 1), 0};
            }
            break;
        case LoadPhase::done:
            break;
    }
    return {};
}

void touch(LineScan& scan, const Place& place) {
    if (place.landing != Landing::notRead) {
        scan.lineTouched = true;
    }
}

void noteInLine(LineProblem& first, LineProblemKind kind, std::uint64_t line, std::uint64_t byte,
                const Place& place) {
    // A count of 0 marks an unused entry, so the first occurrence sets the position and later ones
    // only raise the count.
    if (first.count == 0) {
        first.kind = kind;
        first.line = line;
        first.byte = byte;
        first.place = place;
    }
    ++first.count;
}

// Lines past the 26th matter only where the load reached them.
void finishLine(LineScan& scan, const Place& endPlace, bool atEndOfFile) {
    // Set before the early return, so that each ended line is counted, whether or not it is
    // reported.
    scan.linesEnded = scan.line;
    if (scan.line > NeededLines && !scan.lineTouched) {
        return;
    }
    // The two entries are put in order of their bytes. The short line follows below, since its
    // position is the line end, behind both.
    const LineProblem* inOrder[2] = {&scan.firstLoneLineFeed, &scan.firstLateEndOfFileByte};
    if (inOrder[0]->count > 0 && inOrder[1]->count > 0 && inOrder[1]->byte < inOrder[0]->byte) {
        inOrder[0] = &scan.firstLateEndOfFileByte;
        inOrder[1] = &scan.firstLoneLineFeed;
    }
    for (const LineProblem* problem : inOrder) {
        if (problem->count > 0) {
            addProblem(scan, *problem);
        }
    }
    if (scan.bytesInLine < NeededBytes) {
        addProblem(scan, {LineProblemKind::shortLine, scan.line, scan.bytesInLine + 1,
                          scan.bytesInLine, atEndOfFile, endPlace});
    }
}

void startNewLine(LineScan& scan) {
    ++scan.line;
    scan.bytesInLine = 0;
    scan.lineTouched = false;
    scan.firstLoneLineFeed = {};
    scan.firstLateEndOfFileByte = {};
}

void scanLineByte(LineScan& scan, std::uint8_t byte) {
    // A CR ends the line at once, but whether an LF belongs to it shows only with the next byte.
    // The new line is therefore started here and not at the CR.
    if (scan.afterCr) {
        scan.afterCr = false;
        if (byte == LineFeed) {
            // The LF has to go through the load before the new line starts. With 26 bytes in the
            // line the CR is byte 27 and the LF byte 28, hence the 2.
            loadStep(scan, byte, scan.bytesInLine + 2);
            startNewLine(scan);
            return;
        }
        startNewLine(scan);
    }
    if (byte == CarriageReturn) {
        // The CR is not added to bytesInLine, which holds only the bytes before the line end that
        // finishLine compares with 26.
        Place place = loadStep(scan, byte, scan.bytesInLine + 1);
        touch(scan, place);
        finishLine(scan, place, false);
        scan.afterCr = true;
        return;
    }
    ++scan.bytesInLine;
    Place place = loadStep(scan, byte, scan.bytesInLine);
    touch(scan, place);
    if (byte == LineFeed) {
        noteInLine(scan.firstLoneLineFeed, LineProblemKind::loneLineFeed, scan.line,
                   scan.bytesInLine, place);
    } else if (byte == EndOfFileByte && scan.bytesInLine > NeededBytes) {
        noteInLine(scan.firstLateEndOfFileByte, LineProblemKind::endOfFileByteLate, scan.line,
                   scan.bytesInLine, place);
    }
}

}  // namespace

void scanByte(LineScan& scan, std::uint8_t byte) {
    scanLineByte(scan, byte);
    ++scan.offset;
}

void endScan(LineScan& scan) {
    // Taken first, because the phase is set to done at the end and the place depends on the phase.
    Place end = placeOfEnd(scan);
    // After a CR the line has been finished already, and without bytes there is no line. Otherwise
    // the last line has no line end and is finished here, so 25 full lines and a 26th without CR
    // count as 26.
    if (!scan.afterCr && scan.bytesInLine > 0) {
        finishLine(scan, end, true);
    }
    if (scan.linesEnded < NeededLines) {
        LineProblem problem;
        problem.kind = LineProblemKind::fewerLines;
        problem.count = scan.linesEnded;
        problem.place = end;
        addProblem(scan, problem);
    }
    scan.phase = LoadPhase::done;
}

bool scanNeedsMore(const LineScan& scan) {
    if (scan.phase != LoadPhase::done) {
        return true;
    }
    if (scan.afterCr) {
        return scan.line < NeededLines;
    }
    return scan.line <= NeededLines || scan.lineTouched;
}

bool isWellFormed(const LineScan& scan) { return scan.problemsInFirstLines == 0; }

}  // namespace vtabla
