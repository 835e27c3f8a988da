#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cipher/file_error_codes.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/text_file_reader.hpp"
#include "fake_file_port.hpp"
#include "test_files.hpp"

namespace vigenere {
namespace {

using testing::FakeFilePort;
using testing::rectaFile;
using testing::rectaLine;

constexpr char Eof = '\x1A';

// The table written out as 26 rows of 26 bytes, so a mismatch shows the row.
std::vector<std::string> rowsOf(const SubstitutionTable& table) {
    std::vector<std::string> rows;
    for (int row = 0; row < 26; ++row) {
        rows.emplace_back(table.cells.begin() + row * 26, table.cells.begin() + row * 26 + 26);
    }
    return rows;
}

std::vector<std::string> rectaRows() {
    std::vector<std::string> rows;
    for (int row = 0; row < 26; ++row) {
        rows.push_back(rectaLine(row));
    }
    return rows;
}

// The program's stop never returns; this one leaves by an exception, which
// carries the failure out and leaves the file as the stop found it.
struct Stopped {
    ResultCode code;
    LoadCheckSite site;
};

void throwStop(ResultCode code, LoadCheckSite site) { throw Stopped{code, site}; }

// The program's load; the traced one must fill the very same cells.
std::vector<std::string> load(FakeFilePort& files) {
    FakeFilePort again = files;
    SubstitutionTable table;
    EXPECT_NO_THROW(loadSubstitutionTable(table, files, throwStop));
    SubstitutionTable traced;
    LoadTrace trace;
    EXPECT_EQ(loadSubstitutionTable(traced, again, trace).code, Success);
    EXPECT_EQ(traced, table);
    return rowsOf(table);
}

std::vector<std::string> load(const std::string& content) {
    FakeFilePort files;
    files.content = content;
    return load(files);
}

struct LayoutCase {
    const char* name;
    std::string file;
    std::vector<std::string> rows;
};

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases;
    std::vector<std::string> recta = rectaRows();
    std::vector<std::string> allEof(26, std::string(26, Eof));

    cases.push_back({"CrLf", rectaFile("\r\n"), recta});
    cases.push_back({"LongerLinesKeepTheirFirst26Bytes", rectaFile("\r\n", "wxyz"), recta});
    cases.push_back({"CrAloneEndsALine", rectaFile("\r"), recta});

    std::vector<std::string> lfOnly = allEof;
    lfOnly[0] = rectaLine(0);
    cases.push_back({"LfAloneEndsNoLine", rectaFile("\n"), lfOnly});

    cases.push_back({"EmptyFile", "", allEof});

    std::string first25;
    for (int row = 0; row < 25; ++row) {
        first25 += rectaLine(row) + "\r\n";
    }
    std::vector<std::string> rowZMissing = recta;
    rowZMissing[25] = std::string(26, Eof);
    cases.push_back({"TwentyFiveLines", first25, rowZMissing});

    cases.push_back({"LinesAfterTheTwentySixthAreNeverRead",
                     rectaFile("\r\n") + "garbage\r\n\x01\x02\r\n", recta});

    std::string noFinalEnd = rectaFile("\r\n");
    noFinalEnd.resize(noFinalEnd.size() - 2);
    cases.push_back({"LastLineWithoutLineEnd", noFinalEnd, recta});

    // Line 1 one byte short: its CR fills column Z, line 2 is skipped whole,
    // and every later row takes the line after its own.
    std::string shortFirst = rectaLine(0).substr(0, 25) + "\r\n";
    for (int row = 1; row < 26; ++row) {
        shortFirst += rectaLine(row) + "\r\n";
    }
    std::vector<std::string> shifted(26, std::string(26, Eof));
    shifted[0] = rectaLine(0).substr(0, 25) + "\r";
    for (int row = 1; row < 25; ++row) {
        shifted[static_cast<std::size_t>(row)] = rectaLine(row + 1);
    }
    cases.push_back({"ShortLineShiftsTheRowsAfterIt", shortFirst, shifted});

    std::string eofInside = rectaFile("\r\n");
    eofInside[4] = Eof;
    std::vector<std::string> eofCell = recta;
    eofCell[0][4] = Eof;
    cases.push_back({"EndOfFileByteAmongTheCellsIsACell", eofInside, eofCell});

    // A 0x1A after the 26th byte stops the skip: it and its line end start row B.
    std::string eofAfter = rectaLine(0) + Eof + "\r\n";
    for (int row = 1; row < 26; ++row) {
        eofAfter += rectaLine(row) + "\r\n";
    }
    std::vector<std::string> eofMoved = recta;
    eofMoved[1] = std::string(1, Eof) + "\r\n" + rectaLine(1).substr(0, 23);
    cases.push_back({"EndOfFileByteAfterTheCellsStartsTheNextRow", eofAfter, eofMoved});

    cases.push_back({"TrailingEndOfFileByteIsNeverRead", rectaFile("\r\n") + Eof, recta});

    // The CR of line 1 is the last byte of the first block, its LF the first
    // of the second: one line end all the same.
    std::string split = rectaLine(0) + std::string(101, '-') + "\r\n";
    for (int row = 1; row < 26; ++row) {
        split += rectaLine(row) + "\r\n";
    }
    EXPECT_EQ(split[127], '\r');
    cases.push_back({"LineEndSplitAcrossBlocks", split, recta});

    // Control bytes and bytes from 0x80 up are cells like any other.
    std::string odd = rectaFile("\r\n");
    odd[0] = '\0';
    odd[1] = '\xFF';
    odd[2] = '\n';
    std::vector<std::string> oddRows = recta;
    oddRows[0][0] = '\0';
    oddRows[0][1] = '\xFF';
    oddRows[0][2] = '\n';
    cases.push_back({"AnyByteIsStoredUnchanged", odd, oddRows});
    return cases;
}

// Test names show the case's name, not its bytes.
void PrintTo(const LayoutCase& layout, std::ostream* out) { *out << layout.name; }

class TableLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TableLayout, FillsEveryCellAsTheFileLaysItOut) {
    EXPECT_EQ(load(GetParam().file), GetParam().rows);
}

TEST_P(TableLayout, BlockSizeMakesNoDifference) {
    // Short reads (as a pipe or a slow file system gives them) change nothing.
    for (std::size_t limit : {1u, 3u, 127u}) {
        FakeFilePort files;
        files.content = GetParam().file;
        files.readLimit = limit;
        EXPECT_EQ(load(files), GetParam().rows) << "reads of " << limit;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TableLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TableLoader, OpensTheFixedNameReadsInBlocksOf128AndCloses) {
    FakeFilePort files;
    files.content = rectaFile("\r\n");
    load(files);
    EXPECT_EQ(files.openedName, "vtabla.dat");
    EXPECT_TRUE(files.closed);
    ASSERT_FALSE(files.readSizes.empty());
    for (std::size_t size : files.readSizes) {
        EXPECT_EQ(size, 128u);
    }
    // 702 bytes are read and the rest is never asked for.
    EXPECT_EQ(files.readSizes.size(), 6u);
}

TEST(TableLoader, TheEndOfTheFileIsLatched) {
    FakeFilePort files;
    files.content = "ABC";
    load(files);
    EXPECT_EQ(files.readsAfterEnd, 1u);
}

struct FailureCase {
    const char* name;
    FakeFilePort files;
    ResultCode code;
    LoadCheckSite site;
};

std::vector<FailureCase> failureCases() {
    std::vector<FailureCase> cases;
    FakeFilePort notFound;
    notFound.openFailure = 2;
    cases.push_back({"OpenFails", notFound, 2, LoadCheckSite::open});

    FakeFilePort readFault;
    readFault.content = rectaFile("\r\n");
    readFault.failingRead = 1;
    readFault.readFailure = 161;
    cases.push_back({"FirstReadFails", readFault, 161, LoadCheckSite::readCell});

    // Line 1 ends exactly at the block's end, so the next refill is the skip's.
    FakeFilePort skipFault;
    skipFault.content = std::string(26, 'A') + std::string(102, '-') + "\r\n";
    skipFault.failingRead = 2;
    skipFault.readFailure = 6;
    cases.push_back({"ReadDuringTheSkipFails", skipFault, 6, LoadCheckSite::skipLine});

    FakeFilePort closeFault;
    closeFault.content = rectaFile("\r\n");
    closeFault.closeFailure = 162;
    cases.push_back({"CloseFails", closeFault, 162, LoadCheckSite::close});
    return cases;
}

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class TableLoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TableLoadFailure, StopsAtOnceWithTheCodeAndItsCheckSite) {
    FakeFilePort files = GetParam().files;
    SubstitutionTable table;
    try {
        loadSubstitutionTable(table, files, throwStop);
        ADD_FAILURE() << "no stop";
    } catch (const Stopped& stopped) {
        EXPECT_EQ(stopped.code, GetParam().code);
        EXPECT_EQ(stopped.site, GetParam().site);
    }
    // Nothing more is read once a read has failed, and the file is still open
    // when the stop comes (but for a failed close): the end of the process
    // releases it.
    if (files.failingRead != 0) {
        EXPECT_EQ(files.readSizes.size(), files.failingRead);
    }
    EXPECT_EQ(files.closed, GetParam().site == LoadCheckSite::close);
}

TEST_P(TableLoadFailure, TheTracedLoadReturnsTheFailureAndLeavesNoFileOpen) {
    FakeFilePort files = GetParam().files;
    SubstitutionTable table;
    LoadTrace trace;
    LoadFailure failure = loadSubstitutionTable(table, files, trace);
    EXPECT_EQ(failure.code, GetParam().code);
    EXPECT_EQ(failure.site, GetParam().site);
    if (files.failingRead != 0) {
        EXPECT_EQ(files.readSizes.size(), files.failingRead);
    }
    EXPECT_EQ(files.closed, GetParam().site != LoadCheckSite::open);
}

TEST(TableLoadFailure, TheReasonOfARefusedNameComesBackWithTheFailure) {
    FakeFilePort files;
    files.openFailure = AccessDenied;
    files.openRefusedAsNoRegularFile = true;
    SubstitutionTable table;
    LoadTrace trace;
    LoadFailure failure = loadSubstitutionTable(table, files, trace);
    EXPECT_EQ(failure.code, AccessDenied);
    EXPECT_TRUE(failure.notRegularFile);
}

// Where each byte went: the cells of the file in order, then 0x1A cells that
// take no byte; each skip from the end of its row to where the next row begins.
TEST(TableLoadTrace, TellsTheOffsetOfEveryCellAndEverySkip) {
    // Row A: 25 letters and the CR; its skip takes the LF and line 2 up to the
    // 0x1A, which starts row B. The file ends inside row C.
    std::string file = rectaLine(0).substr(0, 25) + "\r\nxyz\r" + Eof + rectaLine(1) + "\r\nAB";
    FakeFilePort files;
    files.content = file;
    files.readLimit = 3;
    SubstitutionTable table;
    LoadTrace trace;
    ASSERT_EQ(loadSubstitutionTable(table, files, trace).code, Success);
    ASSERT_EQ(trace.cellsFromFile, 26u + 26u + 2u);
    for (std::size_t cell = 0; cell < 26; ++cell) {
        EXPECT_EQ(trace.cellOffset[cell], cell) << "row A, cell " << cell;
    }
    EXPECT_EQ(trace.skipAfterRow[0].begin, 26u);
    EXPECT_EQ(trace.skipAfterRow[0].end, 31u);  // LF, x, y, z, CR
    EXPECT_EQ(trace.cellOffset[26], 31u);       // the 0x1A
    EXPECT_EQ(trace.skipAfterRow[1].begin, 57u);
    EXPECT_EQ(trace.skipAfterRow[1].end, 60u);  // the last letter of line 3, CR, LF
    EXPECT_EQ(trace.cellOffset[52], 60u);
    EXPECT_EQ(trace.cellOffset[53], 61u);
    EXPECT_EQ(trace.consumed, file.size());
    EXPECT_EQ(trace.skipAfterRow[2].begin, trace.skipAfterRow[2].end);
}

INSTANTIATE_TEST_SUITE_P(Operations, TableLoadFailure, ::testing::ValuesIn(failureCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TextFileReader, AFailedRefillYieldsTheEndByteAndTheCode) {
    FakeFilePort files;
    files.content = "AB";
    files.failingRead = 1;
    files.readFailure = 5;
    TextFileReader reader;
    ASSERT_EQ(openFile(reader, files, "x").code, Success);
    ByteResult result = readByte(reader);
    EXPECT_EQ(result.byte, EndOfFileByte);
    EXPECT_EQ(result.code, 5);
    EXPECT_EQ(reader.end, 0);
}

}  // namespace
}  // namespace vigenere
