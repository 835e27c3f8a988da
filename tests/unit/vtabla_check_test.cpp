#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cipher/load_substitution_table.hpp"
#include "fake_file_port.hpp"
#include "test_files.hpp"
#include "vtabla/check.hpp"
#include "vtabla/file_access.hpp"

namespace vtabla {

// Failure messages show a problem, not its bytes.
std::ostream& operator<<(std::ostream& out, const LineProblem& p) {
    return out << "kind " << static_cast<int>(p.kind) << " at " << p.line << ":" << p.byte
               << " count " << p.count << " landing " << static_cast<int>(p.place.landing) << " ["
               << static_cast<char>('A' + p.place.row) << ", "
               << static_cast<char>('A' + p.place.column) << "]";
}

namespace {

using vigenere::LoadTrace;
using vigenere::testing::rectaLine;
using vigenere::testing::rectaLines;

constexpr char Sub = '\x1A';

struct Checked {
    vigenere::SubstitutionTable table;
    LoadTrace trace;
    LayoutScan scan;
    std::size_t bytesRead = 0;  // of the file, in all
    int opens = 0;
};

// As the tool reads a file: in one pass, the load with its trace and the
// scan beside it, served in reads of at most `readLimit` bytes.
Checked checkOf(const std::string& file, std::size_t readLimit = 128) {
    vigenere::testing::FakeFilePort files;
    files.content = file;
    files.readLimit = readLimit;
    CheckedTable checked;
    EXPECT_EQ(loadAndScan(files, "table.dat", checked).code, vigenere::Success);
    EXPECT_TRUE(files.closed);
    return {checked.loaded.table, checked.loaded.trace, checked.scan, files.bytesServed(),
            files.opens};
}

// The scan as it would be made after the load, from the whole trace, byte by
// byte while it wants more: what the one pass must come to.
LayoutScan scanAfterTheLoad(const std::string& file, const LoadTrace& trace) {
    LayoutScan scan;
    endLoad(scan, trace);
    for (char c : file) {
        if (!scanNeedsMore(scan, trace)) {
            return scan;
        }
        scanByte(scan, trace, static_cast<std::uint8_t>(c));
    }
    if (scanNeedsMore(scan, trace)) {
        endScan(scan, trace);
    }
    return scan;
}

LayoutScan scanOf(const std::string& file) { return checkOf(file).scan; }

// A problem as a test states it: kind, line:byte, count, and where it lands.
struct Expected {
    LineProblemKind kind;
    std::uint64_t line;
    std::uint64_t byte;
    std::uint64_t count;
    Landing landing;
    char row;  // 'A' to 'Z'
    char column;
};

bool operator==(const Expected& e, const LineProblem& p) {
    return e.kind == p.kind && e.line == p.line && e.byte == p.byte && e.count == p.count &&
           e.landing == p.place.landing && e.row - 'A' == p.place.row &&
           e.column - 'A' == p.place.column;
}

using K = LineProblemKind;
using L = Landing;

struct ScanCase {
    const char* name;
    std::string file;
    std::vector<Expected> problems;
    bool wellFormed;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

std::vector<ScanCase> scanCases() {
    std::string recta = rectaLines(0, 26);
    std::string shortFirst = rectaLine(0).substr(0, 25) + "\r\n" + rectaLines(1, 26);
    std::string lateSub = rectaLine(0) + Sub + "\r\n" + rectaLines(1, 26);
    std::string lastShortNoEnd = rectaLines(0, 25) + rectaLine(25).substr(0, 10);
    // Row A: 10 bytes, CR, LF and 14 bytes of line 2; the rest of line 2 is
    // skipped, line end and all.
    std::string twoShort = rectaLine(0).substr(0, 10) + "\r\n" + rectaLine(1).substr(0, 20) +
                           "\r\n" + rectaLines(2, 26);
    std::string lfInTail = rectaLines(0, 26, "\nxyz\r\n");
    // Line 1 feeds rows A and B, so row C takes line 2 and row Z line 25.
    std::string twoRowsOneLine =
        rectaLine(0) + Sub + rectaLine(1).substr(0, 25) + "\r\n" + rectaLines(2, 27);
    // The short first line pulls line 27 into row Z, and its problems count too.
    std::string reachesLine27 = shortFirst + rectaLine(25).substr(0, 5) + "\r\n";

    return {
        {"TabulaRecta", recta, {}, true},
        {"LongerLines", rectaLines(0, 26, "wxyz\r\n"), {}, true},
        {"CrAlone", rectaLines(0, 26, "\r"), {}, true},
        {"LastLineWithoutLineEnd", recta.substr(0, recta.size() - 2), {}, true},
        {"SubAmongTheCellsIsNoLayoutProblem",
         std::string(4, 'A') + Sub + recta.substr(5),
         {},
         true},
        {"LinesAfterThe26thAreNotLookedAt", recta + "x\n\r\n", {}, true},
        {"LfAlone",
         rectaLines(0, 26, "\n"),
         {{K::loneLineFeed, 1, 27, 26, L::skipped, 'A', 'A'},
          {K::fewerLines, 0, 0, 1, L::pastEnd, 'B', 'A'}},
         false},
        {"EmptyFile", "", {{K::fewerLines, 0, 0, 0, L::pastEnd, 'A', 'A'}}, false},
        {"TwentyFiveLines",
         rectaLines(0, 25),
         {{K::fewerLines, 0, 0, 25, L::pastEnd, 'Z', 'A'}},
         false},
        {"ShortFirstLine", shortFirst, {{K::shortLine, 1, 26, 25, L::cell, 'A', 'Z'}}, false},
        {"SubAfterThe26thByte",
         lateSub,
         {{K::endOfFileByteLate, 1, 27, 1, L::cell, 'B', 'A'}},
         false},
        {"ShortLastLineAtTheEndOfTheFile",
         lastShortNoEnd,
         {{K::shortLine, 26, 11, 10, L::pastEnd, 'Z', 'K'}},
         false},
        {"ShortLineSwallowedBySkip",
         twoShort,
         {{K::shortLine, 1, 11, 10, L::cell, 'A', 'K'},
          {K::shortLine, 2, 21, 20, L::skipped, 'A', 'A'}},
         false},
        {"LfAloneInTheIgnoredTail",
         lfInTail.substr(0, 32),  // the first line only
         {{K::loneLineFeed, 1, 27, 1, L::skipped, 'A', 'A'},
          {K::fewerLines, 0, 0, 1, L::pastEnd, 'B', 'A'}},
         false},
        {"TwoRowsFromOneLine",
         twoRowsOneLine,
         {{K::endOfFileByteLate, 1, 27, 1, L::cell, 'B', 'A'}},
         false},
        {"LineAfterThe26thReachedByTheLoad",
         reachesLine27,
         {{K::shortLine, 1, 26, 25, L::cell, 'A', 'Z'},
          {K::shortLine, 27, 6, 5, L::cell, 'Z', 'F'}},
         false},
    };
}

class LayoutScanCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LayoutScanCases, ReportsEachProblemWhereItLands) {
    LayoutScan scan = scanOf(GetParam().file);
    std::vector<LineProblem> found(scan.problems.begin(),
                                   scan.problems.begin() + static_cast<long>(scan.problemCount));
    ASSERT_EQ(found.size(), GetParam().problems.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_TRUE(GetParam().problems[i] == found[i]) << "problem " << i << ": " << found[i];
    }
    EXPECT_EQ(isWellFormed(scan), GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutScanCases, ::testing::ValuesIn(scanCases()),
                         [](const auto& each) { return std::string(each.param.name); });

// Reported, since an editor shows a line end there, yet the table loads as
// meant: the file is well-formed.
TEST(LayoutScan, EveryLfInTheIgnoredTailOfEveryLineIsReportedButBreaksNoRule) {
    LayoutScan scan = scanOf(rectaLines(0, 26, "\nxyz\r\n"));
    ASSERT_EQ(scan.problemCount, 26u);
    for (std::size_t i = 0; i < 26; ++i) {
        EXPECT_EQ(scan.problems[i].kind, LineProblemKind::loneLineFeed);
        EXPECT_EQ(scan.problems[i].line, i + 1);
    }
    EXPECT_TRUE(isWellFormed(scan));
}

TEST(LayoutScan, RowsShiftedByAShortLineStartOneLineLower) {
    LayoutScan scan = scanOf(rectaLine(0).substr(0, 25) + "\r\n" + rectaLines(1, 26));
    for (std::size_t row = 1; row < 25; ++row) {
        EXPECT_TRUE(scan.rows[row].reached);
        EXPECT_EQ(scan.rows[row].line, row + 2) << "row " << row;
        EXPECT_EQ(scan.rows[row].byte, 1u);
    }
    EXPECT_FALSE(scan.rows[25].reached);
}

TEST(LayoutScan, ReadsTheFileOnceAndStopsOnceTheLoadAndThe26thLineAreDone) {
    std::string file = rectaLines(0, 26) + std::string(100000, 'x');
    Checked checked = checkOf(file);
    EXPECT_EQ(checked.opens, 1);
    EXPECT_LE(checked.bytesRead, rectaLines(0, 26).size() + vigenere::TextFileReader::BlockSize);
}

// A 0x1A after row Z's cells ends the load there, while the scan reads line
// 26 on to its end, from the same open file, and no further.
std::string lateSubInLine26() {
    std::string lines;
    for (int line = 0; line < 100; ++line) {
        lines += "later\r\n";
    }
    return rectaLines(0, 25) + rectaLine(25) + Sub + std::string(5000, 'x') + "\r\n" + lines;
}

TEST(LayoutScan, ReadsOnPastTheLoadAsFarAsTheLinesMatter) {
    std::string file = lateSubInLine26();
    Checked checked = checkOf(file);
    EXPECT_EQ(checked.opens, 1);
    EXPECT_EQ(checked.trace.consumed, 25u * 28 + 26);
    EXPECT_GE(checked.bytesRead, checked.trace.consumed + 5003);
    EXPECT_LT(checked.bytesRead, file.size());
    ASSERT_EQ(checked.scan.problemCount, 1u);
    EXPECT_TRUE((Expected{K::endOfFileByteLate, 26, 27, 1, Landing::notRead, 'A', 'A'} ==
                 checked.scan.problems[0]))
        << checked.scan.problems[0];
}

// Each failure is told for the operation it happened in, whether the load
// or the scan after it met it.
TEST(LayoutScan, TellsTheFailedOperation) {
    struct Case {
        const char* name;
        std::size_t failingRead;  // the load takes the first 6 reads
        std::optional<vigenere::ResultCode> closeFailure;
        vigenere::FileOperation operation;
    };
    for (const Case& c : std::vector<Case>{
             {"read in the load", 3, std::nullopt, vigenere::FileOperation::read},
             {"read after the load", 9, std::nullopt, vigenere::FileOperation::read},
             {"close", 0, 162, vigenere::FileOperation::close},
         }) {
        vigenere::testing::FakeFilePort files;
        files.content = lateSubInLine26();
        files.failingRead = c.failingRead;
        files.readFailure = 30;
        files.closeFailure = c.closeFailure;
        CheckedTable checked;
        FileFailure failure = loadAndScan(files, "table.dat", checked);
        EXPECT_EQ(failure.code, c.closeFailure.value_or(30)) << c.name;
        EXPECT_EQ(failure.operation, c.operation) << c.name;
        EXPECT_TRUE(files.closed) << c.name;
    }
}

// The lines held against the loader's own trace: every cell of the trace is
// the file's byte at its offset (0x1A past the end), each row starts where
// the named line and byte are, and each problem's byte is the cell it is said
// to fill or lies in the skip it is said to lie in.
std::string randomFile(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "\r\n",
        "\r",
        "\n",
        std::string(1, Sub),
        "\x00",
        "\xFF",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "QWERTYUIOP",
        "xyz",
    };
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 160);
    std::string file;
    for (int n = length(random); n > 0; --n) {
        file += pieces[pick(random)];
    }
    return file;
}

std::vector<std::uint64_t> lineStarts(const std::string& file) {
    std::vector<std::uint64_t> starts = {0, 0};  // line 1 starts at 0
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r') {
            std::size_t next = i + 1 < file.size() && file[i + 1] == '\n' ? i + 2 : i + 1;
            starts.push_back(next);
        }
    }
    return starts;
}

// The byte a problem is about, from the test's own line starts.
std::uint64_t offsetOf(const LineProblem& problem, const std::vector<std::uint64_t>& starts) {
    return starts[problem.line] + problem.byte - 1;
}

// Scans of the same file are equal in all they report.
void expectSameScan(const LayoutScan& a, const LayoutScan& b, int round) {
    ASSERT_EQ(a.problemCount, b.problemCount) << "round " << round;
    EXPECT_EQ(a.problemsNotKept, b.problemsNotKept) << "round " << round;
    EXPECT_EQ(a.problemsInFirstLines, b.problemsInFirstLines) << "round " << round;
    for (std::size_t i = 0; i < a.problemCount; ++i) {
        const LineProblem& p = a.problems[i];
        const LineProblem& q = b.problems[i];
        EXPECT_TRUE(p.kind == q.kind && p.line == q.line && p.byte == q.byte &&
                    p.count == q.count && p.atEndOfFile == q.atEndOfFile &&
                    p.place.landing == q.place.landing && p.place.row == q.place.row &&
                    p.place.column == q.place.column)
            << "round " << round << ", problem " << i << ": " << p << " against " << q;
    }
    for (std::size_t row = 0; row < 26; ++row) {
        const RowOrigin& r = a.rows[row];
        const RowOrigin& o = b.rows[row];
        EXPECT_TRUE(r.reached == o.reached && r.line == o.line && r.byte == o.byte &&
                    r.offset == o.offset && r.columnsFromFile == o.columnsFromFile)
            << "round " << round << ", row " << row;
    }
}

TEST(LayoutScan, AgreesWithTheLoadersTraceOnRandomFiles) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 2000; ++round) {
        std::string file = randomFile(random);
        // Reads of every size up to a whole block, and blocks split anywhere.
        Checked checked =
            checkOf(file, round % 3 == 0 ? 128u : 1u + static_cast<std::size_t>(round % 131));
        expectSameScan(checked.scan, scanAfterTheLoad(file, checked.trace), round);
        const LoadTrace& trace = checked.trace;
        const LayoutScan& scan = checked.scan;
        std::vector<std::uint64_t> starts = lineStarts(file);

        ASSERT_LE(trace.consumed, file.size()) << "round " << round;
        for (std::size_t cell = 0; cell < 676; ++cell) {
            char expected = cell < trace.cellsFromFile
                                ? file[static_cast<std::size_t>(trace.cellOffset[cell])]
                                : Sub;
            ASSERT_EQ(static_cast<char>(checked.table.cells[cell]), expected)
                << "round " << round << ", cell " << cell;
        }
        for (std::size_t row = 0; row < 26; ++row) {
            const RowOrigin& origin = scan.rows[row];
            ASSERT_EQ(origin.reached, row * 26 < trace.cellsFromFile) << "round " << round;
            if (origin.reached) {
                ASSERT_LT(origin.line, starts.size());
                EXPECT_EQ(origin.offset, trace.cellOffset[row * 26]);
                EXPECT_EQ(origin.offset, starts[origin.line] + origin.byte - 1)
                    << "round " << round << ", row " << row;
            }
        }
        for (std::size_t i = 0; i < scan.problemCount; ++i) {
            const LineProblem& problem = scan.problems[i];
            if (problem.kind == LineProblemKind::fewerLines || problem.atEndOfFile) {
                EXPECT_EQ(problem.place.landing == Landing::pastEnd, trace.cellsFromFile < 676);
                continue;
            }
            ASSERT_LT(problem.line, starts.size());
            std::uint64_t at = offsetOf(problem, starts);
            ASSERT_LT(at, file.size());
            char expected = problem.kind == LineProblemKind::shortLine      ? '\r'
                            : problem.kind == LineProblemKind::loneLineFeed ? '\n'
                                                                            : Sub;
            EXPECT_EQ(file[static_cast<std::size_t>(at)], expected)
                << "round " << round << ", problem " << i;
            const Place& place = problem.place;
            if (place.landing == Landing::cell) {
                EXPECT_EQ(trace.cellOffset[place.row * 26u + place.column], at)
                    << "round " << round << ", problem " << i;
            } else if (place.landing == Landing::skipped) {
                const vigenere::ByteRange& skip = trace.skipAfterRow[place.row];
                EXPECT_TRUE(at >= skip.begin && at < skip.end)
                    << "round " << round << ", problem " << i;
            } else {
                EXPECT_EQ(place.landing, Landing::notRead);
                EXPECT_GE(at, trace.consumed) << "round " << round << ", problem " << i;
            }
        }
    }
}

}  // namespace
}  // namespace vtabla
