/*
 * Tests the quoting that makes a file name fit to show on a terminal and to paste into a shell. A
 * table pins the exact form for plain names, names with shell characters, control bytes and broken
 * UTF-8. A second test quotes random bytes, checks that no control byte is left, and has bash
 * print the name back for comparison.
 */
#include "text/shell_quoted_name.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace vigenere {
namespace {

std::string shownAs(std::string_view name) {
    std::string out;
    // The name may arrive in several pieces, so they are appended in order.
    putShellQuotedName(name, [&out](std::string_view piece) { out += piece; });
    return out;
}

TEST(ShellQuotedName, ShowsEveryNameWithoutAByteThatActsOnTheTerminal) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Quoting switches style inside a name: for a, LF, b the plain parts stand in '...' and the LF
    // in $'\n', giving 'a'$'\n''b'. A name that begins with an escaped byte therefore starts with
    // an empty ''.
    const Case cases[] = {
        {"vtabla.dat", "vtabla.dat"},
        {"dir/t-1_2,x+y@z%:", "dir/t-1_2,x+y@z%:"},
        {"a=b", "'a=b'"},
        {"tábla ő.dat", "'tábla ő.dat'"},
        {"árvíztűrő€𝄞", "árvíztűrő€𝄞"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$HOME;*", "'$HOME;*'"},
        {"\x1b]0;X\a\x1b[31mred", "''$'\\033'']0;X'$'\\a\\033''[31mred'"},
        {"a\nb", "'a'$'\\n''b'"},
        {"tab\t\r\b\v\f", "'tab'$'\\t\\r\\b\\v\\f'"},
        {std::string("nul\0x", 5), "'nul'$'\\000''x'"},
        {"del\x7f", "'del'$'\\177'"},
        // Broken UTF-8: a lone lead, a lone continuation, an overlong form,
        // a surrogate, past U+10FFFF, and the C1 control U+009B (CSI).
        {"\xc3x", "''$'\\303''x'"},
        {"\xb6", "''$'\\266'"},
        {"\xc0\xaf", "''$'\\300\\257'"},
        {"\xed\xa0\x80", "''$'\\355\\240\\200'"},
        {"\xf4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},
        {"\xc2\x9b", "''$'\\302\\233'"},
        {"\xf0\x9f\x98", "''$'\\360\\237\\230'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownAs(c.name), c.shown) << "name of " << c.name.size() << " bytes";
    }
}

// Whatever the bytes, a shell reads the shown form back as the name.
TEST(ShellQuotedName, ABashReadsItBackAsTheSameBytes) {
    // The fixed seed repeats the same names on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> size(0, 12);
    for (int round = 0; round < 40; ++round) {
        std::string name;
        for (int i = size(random); i > 0; --i) {
            int b = byte(random);
            name += static_cast<char>(b == 0 ? 'z' : b);  // no shell argument holds NUL
        }
        std::string shown = shownAs(name);
        for (char c : shown) {
            // Where char is signed, bytes from 0x80 up would be negative and fail the check below.
            auto b = static_cast<unsigned char>(c);
            ASSERT_TRUE(b >= 0x20 && b != 0x7F) << shown;
        }
        // Through a script file: popen's own shell has no $'...'.
        std::string script = testing::TempDir() + "shell_quoted_name.sh";
        FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // With %s, percent signs and backslashes in the name are printed as they are, and no
        // newline is added to the output.
        std::fputs(("printf %s " + shown + "\n").c_str(), file);
        // Closing flushes the script to disk before bash opens it.
        std::fclose(file);
        FILE* shell = popen(("bash " + script).c_str(), "r");
        ASSERT_NE(shell, nullptr);
        std::string back;
        // An int keeps EOF distinct from the byte 0xFF.
        for (int c; (c = std::fgetc(shell)) != EOF;) {
            back += static_cast<char>(c);
        }
        ASSERT_EQ(pclose(shell), 0) << shown;
        EXPECT_EQ(back, name) << shown;
    }
}

}  // namespace
}  // namespace vigenere
