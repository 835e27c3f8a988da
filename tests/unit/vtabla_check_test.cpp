#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cipher/load_substitution_table.hpp"
#include "fake_file_port.hpp"
#include "test_files.hpp"
#include "vtabla/check.hpp"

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
    std::size_t bytesScanned = 0;
};

// As the tool reads a file: the loader's load with its trace, then the file
// again byte by byte while the scan wants more, and the end of the file only
// when it was reached.
Checked checkOf(const std::string& file) {
    Checked checked;
    vigenere::testing::FakeFilePort files;
    files.content = file;
    EXPECT_EQ(vigenere::loadSubstitutionTable(checked.table, files, checked.trace).code,
              vigenere::Success);
    for (char c : file) {
        if (!scanNeedsMore(checked.scan, checked.trace)) {
            return checked;
        }
        scanByte(checked.scan, checked.trace, static_cast<std::uint8_t>(c));
        ++checked.bytesScanned;
    }
    if (scanNeedsMore(checked.scan, checked.trace)) {
        endScan(checked.scan, checked.trace);
    }
    return checked;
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

TEST(LayoutScan, StopsReadingOnceTheLoadAndThe26thLineAreDone) {
    std::string file = rectaLines(0, 26) + std::string(100000, 'x');
    EXPECT_EQ(checkOf(file).bytesScanned, rectaLines(0, 26).size());
}

TEST(LayoutScan, KeepsTheFirstProblemsAndCountsTheRest) {
    // 400 empty lines: each row takes 13 of them and skips one more, and every
    // line the load reaches is short.
    std::string file;
    for (int line = 0; line < 400; ++line) {
        file += "\r\n";
    }
    LayoutScan scan = scanOf(file);
    EXPECT_EQ(scan.problemCount, KeptProblems);
    EXPECT_EQ(scan.problemCount + scan.problemsNotKept, 26u * 14u);
    EXPECT_EQ(scan.problemsInFirstLines, 26u);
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

TEST(LayoutScan, AgreesWithTheLoadersTraceOnRandomFiles) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 2000; ++round) {
        std::string file = randomFile(random);
        Checked checked = checkOf(file);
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
