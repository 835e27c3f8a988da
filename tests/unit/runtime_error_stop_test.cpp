/*
 * Checks the runtime error report twice: as text returned by the formatter, and as what a stopping
 * process leaves behind. The table fixes the layout, a code padded to three decimal digits and a
 * location as two groups of four upper-case hex digits. The death tests redirect standard output
 * to a file in a child process, let it stop, and read the file back in the parent.
 */
#include "app/runtime_error_stop.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "test_files.hpp"

namespace vigenere {
namespace {

struct ReportCase {
    ResultCode code;
    CheckLocation location;
    std::string_view line;
};

// The first 31 characters run up to and including the full stop, which leaves the CR and LF out of
// the printed name.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << std::string(c.line.substr(0, 31)); }

const ReportCase ReportCases[] = {
    {2, {0x0001, 0x0010}, "Runtime error 002 at 0001:0010.\r\n"},
    {1, {0x0000, 0x0000}, "Runtime error 001 at 0000:0000.\r\n"},
    {5, {0x0002, 0x0090}, "Runtime error 005 at 0002:0090.\r\n"},
    {99, {0x1234, 0xBEEF}, "Runtime error 099 at 1234:BEEF.\r\n"},
    {100, {0x000A, 0x00F0}, "Runtime error 100 at 000A:00F0.\r\n"},
    {150, {0xABCD, 0x00FF}, "Runtime error 150 at ABCD:00FF.\r\n"},
    {162, {0x0FED, 0xCBA9}, "Runtime error 162 at 0FED:CBA9.\r\n"},
    {255, {0xFFFF, 0x0001}, "Runtime error 255 at FFFF:0001.\r\n"},
};

class RuntimeErrorReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RuntimeErrorReport, ThreeDigitsAndUpperCaseHex) {
    EXPECT_EQ(formatRuntimeErrorReport(GetParam().code, GetParam().location).view(),
              GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Codes, RuntimeErrorReport, ::testing::ValuesIn(ReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& param) {
                             // The code becomes the test name's suffix, so two rows with the same
                             // code would clash.
                             return "code" + std::to_string(param.param.code);
                         });

using testing::contentsOf;
using testing::redirectStandardOutput;

// The stop writes the report line and nothing else to standard output, and
// the code becomes the exit status.
TEST(RuntimeErrorReportDeathTest, StopWritesTheLineAndExitsWithTheCode) {
    const std::string path = ::testing::TempDir() + "runtime_error_stop_report";
    // The statement runs in a child process, so the redirection never touches this one's output.
    // The empty pattern accepts anything on standard error.
    EXPECT_EXIT(
        {
            redirectStandardOutput(path);
            runtimeErrorStop(150, {0xABCD, 0x00FF});
        },
        ::testing::ExitedWithCode(150), "");
    EXPECT_EQ(contentsOf(path), "Runtime error 150 at ABCD:00FF.\r\n");
}

TEST(RuntimeErrorReportDeathTest, FailedCheckStopsWithItsLocation) {
    const std::string path = ::testing::TempDir() + "runtime_error_check_report";
    // If checkResult returned for this nonzero code, the child would not exit with status 2 and
    // the test would fail.
    EXPECT_EXIT(
        {
            redirectStandardOutput(path);
            checkResult(2, {0x0001, 0x0010});
        },
        ::testing::ExitedWithCode(2), "");
    EXPECT_EQ(contentsOf(path), "Runtime error 002 at 0001:0010.\r\n");
}

}  // namespace
}  // namespace vigenere
