/*
 * Holds the usage and help texts as compile-time string views and picks one for a subcommand.
 * helpOf leads from a parsed Subcommand to its text; Usage stands apart, since helpOf does not
 * return it. The views point at string literals, which live as long as the program, so a caller
 * may keep one and frees nothing. The texts restate formulas, layout rules and exit statuses that
 * other code carries out, so a change there has to be repeated here by hand.
 */
#pragma once

#include <string_view>

#include "vtabla/command_line.hpp"

namespace vtabla {

// The compiler joins the adjacent literals into one string, so the \n that ends each piece is what
// breaks the lines; without it two lines would run together.
inline constexpr std::string_view Usage =
    "usage: vtabla recta | beaufort | variant-beaufort\n"
    "       vtabla check [FILE] | invert [FILE] | show [FILE]\n"
    "       vtabla [COMMAND] --help | --version\n";

// The exit statuses are written as digits and must agree with StatusDone, StatusFound and
// StatusTrouble (0, 1 and 2); the text does not follow when a constant changes.
inline constexpr std::string_view ToolHelp =
    "usage: vtabla COMMAND [FILE]\n"
    "\n"
    "Makes, checks, shows and inverts the table file of vigenere. vigenere reads\n"
    "its 26 x 26 table from vtabla.dat in the current directory: the row is the\n"
    "letter of the text, the column the letter of the key, and the cell the\n"
    "letter that stands in the ciphertext.\n"
    "\n"
    "Commands:\n"
    "  recta             write the tabula recta, (text + key) mod 26: the table\n"
    "                    that ships as vtabla.dat, the classical cipher\n"
    "  beaufort          write the Beaufort table, (key - text) mod 26; it decodes\n"
    "                    what it encodes\n"
    "  variant-beaufort  write the variant Beaufort table, (text - key) mod 26; it\n"
    "                    decodes what the tabula recta encodes\n"
    "  check [FILE]      tell what in FILE keeps it from loading as 26 rows of 26\n"
    "                    letters, and whether every column can be decoded\n"
    "  invert [FILE]     write the decoding table of FILE\n"
    "  show [FILE]       print the table that vigenere loads from FILE\n"
    "\n"
    "FILE is vtabla.dat when it is not given. Tables go to standard output:\n"
    "  vtabla beaufort > beaufort.dat\n"
    "'vtabla COMMAND --help' tells more about one command; 'vtabla --version'\n"
    "prints the version.\n"
    "\n"
    "Exit status: 0 done (check: the table passed); 1 check found a problem,\n"
    "or invert met a column that is not a permutation; 2 a wrong command line,\n"
    "a table file that cannot be read, or output that cannot be written.\n"
    "\n"
    "The file's rules and more examples: man vtabla (the vigenere page).\n";

// A worked cell: row C, column Z is (2 + 25) mod 26 = 1, so B. With CR LF a line takes 28 bytes
// and the table 728.
inline constexpr std::string_view RectaHelp =
    "usage: vtabla recta\n"
    "\n"
    "Writes the tabula recta to standard output: 26 lines of 26 capitals, each\n"
    "ended by CR LF. Row p (the text letter), column k (the key letter) holds\n"
    "(p + k) mod 26, counting A as 0. These are the bytes of the vtabla.dat that\n"
    "ships with vigenere, and with them vigenere computes the classical cipher.\n";

// A negative difference wraps around: row C, column B is 1 - 2 = -1, so 25, Z. Row Z, column B is
// 1 - 25 = -24, so 2, which is C again.
inline constexpr std::string_view BeaufortHelp =
    "usage: vtabla beaufort\n"
    "\n"
    "Writes the Beaufort table to standard output: 26 lines of 26 capitals, each\n"
    "ended by CR LF. Row p (the text letter), column k (the key letter) holds\n"
    "(k - p) mod 26, counting A as 0. The table is its own inverse: typing the\n"
    "ciphertext as the text with the same key gives the plaintext back.\n";

// Row B, column C is 1 - 2 = -1, so 25, Z; in the tabula recta row Z, column C is (25 + 2) mod 26
// = 1, back to B.
inline constexpr std::string_view VariantBeaufortHelp =
    "usage: vtabla variant-beaufort\n"
    "\n"
    "Writes the variant Beaufort table to standard output: 26 lines of 26\n"
    "capitals, each ended by CR LF. Row p (the text letter), column k (the key\n"
    "letter) holds (p - k) mod 26, counting A as 0. It is the inverse of the\n"
    "tabula recta: it decodes what the tabula recta encodes, and the other way.\n";

// By these rules a line of 25 letters gives its own CR to column Z, which is why a short line also
// shows up as a cell that is not a letter.
inline constexpr std::string_view CheckHelp =
    "usage: vtabla check [FILE]\n"
    "\n"
    "Loads FILE (default vtabla.dat) exactly as vigenere does and reports what\n"
    "keeps it from being 26 rows of 26 letters taken from its first 26 lines:\n"
    "  FILE:LINE:BYTE: a line with fewer than 26 bytes before its line end, a\n"
    "      0x1A after the 26th byte of a line (it starts the next row), and, as\n"
    "      a note that breaks no rule, an LF without a CR before it (an LF alone\n"
    "      ends no line); each with the row and column it affects\n"
    "  FILE: fewer than 26 lines; rows that come from another line than their\n"
    "      own; cells that are not letters; columns that are not a permutation\n"
    "      of A to Z, which cannot be decoded\n"
    "and a summary line. A line ends with CR LF or a CR alone. The bytes after\n"
    "the 26th of a line are skipped up to its line end (a 0x1A stops the skip),\n"
    "and nothing after the line of row Z is read.\n"
    "\n"
    "Exit status: 0 a well-formed table of letters whose every column is a\n"
    "permutation of A to Z; 1 anything else; 2 the file cannot be read (with\n"
    "the code vigenere would stop with, e.g. code 2: file not found).\n";

// If cell [B, C] of FILE is D, cell [D, C] of the result is B. A letter twice in a column would
// claim one cell for two rows and leave another cell empty, hence the demand for permutations.
inline constexpr std::string_view InvertHelp =
    "usage: vtabla invert [FILE]\n"
    "\n"
    "Loads FILE (default vtabla.dat) as vigenere does and writes its decoding\n"
    "table to standard output, 26 lines of 26 capitals with CR LF: cell [c, k]\n"
    "holds the letter p for which cell [p, k] of FILE is c. With the decoding\n"
    "table as vtabla.dat, vigenere turns a ciphertext typed as the text, under\n"
    "the same key, back into the plaintext (in capitals, without spaces):\n"
    "  vtabla invert > decode.dat\n"
    "\n"
    "Every column of FILE must be a permutation of A to Z; otherwise nothing is\n"
    "written, each such column is named on standard error, and the status is 1.\n"
    "The status is 2 when FILE cannot be read.\n";

// The glyphs are spelled as UTF-8 bytes. A \x escape takes in every hexadecimal digit after it, so
// the character that follows one must not be such a digit; here it is a comma or a semicolon.
inline constexpr std::string_view ShowHelp =
    "usage: vtabla show [FILE]\n"
    "\n"
    "Loads FILE (default vtabla.dat) as vigenere does and prints the 26 x 26\n"
    "table it gets: the key letters across, the text letters down, each cell as\n"
    "its code page 437 glyph in UTF-8, control bytes too (a CR as \xE2\x99\xAA, an LF as\n"
    "\xE2\x97\x99, a 0x1A as \xE2\x86\x92; vigenere itself writes BEL, BS, LF and CR as\n"
    "their actions, every other byte as its glyph). 'vtabla check' tells why\n"
    "a cell came out as it did. The status is 2 when FILE cannot be read.\n";

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// subcommand added without a help text.
constexpr std::string_view helpOf(Subcommand subcommand) {
    switch (subcommand) {
        case Subcommand::recta:
            return RectaHelp;
        case Subcommand::beaufort:
            return BeaufortHelp;
        case Subcommand::variantBeaufort:
            return VariantBeaufortHelp;
        case Subcommand::check:
            return CheckHelp;
        case Subcommand::invert:
            return InvertHelp;
        case Subcommand::show:
            return ShowHelp;
        // Leaves the switch for the general help, which also answers a value that matches no case.
        case Subcommand::none:
            break;
    }
    return ToolHelp;
}

}  // namespace vtabla
