/*
 * Holds the tool's printed help as compile-time strings, and helpOf picks the one that belongs to
 * a parsed command. Each synopsis stands twice, in Usage and at the head of its command's own
 * text, so a changed option has to be edited in both. The defaults and limits are typed in by hand
 * as well; nothing here ties them to the values the program uses. The views point at string
 * literals, which live as long as the program, so a caller may keep them without copying.
 */
#pragma once

#include <string_view>

#include "vfejt/command_line.hpp"

namespace vfejt {

// The adjacent literals join into one string, and each line carries its own line end, the last
// included, so a printer adds none. "usage: " is seven characters wide, hence the seven spaces
// that bring the later commands under the first. The second crack line is indented by 19, the
// width of "usage: vfejt crack ", so the same two lines also fit at the head of CrackHelp.
inline constexpr std::string_view Usage =
    "usage: vfejt encode -k KEY [-t TABLE] [-q] [--lines] [--group N] [FILE...]\n"
    "       vfejt decode -k KEY [-t TABLE] [-q] [--lines] [--group N] [FILE...]\n"
    "       vfejt analyze [-t TABLE] [-q] [--max-length N] [--json] [FILE...]\n"
    "       vfejt crack [--lang hu|en|auto] [-t TABLE] [-q] [--max-length N] [--top K]\n"
    "                   [--json] [--lines] [--words FILE] [--seed N] [--jobs N] [FILE...]\n"
    "       vfejt [COMMAND] --help | vfejt --version\n";

// The exit statuses are a promise to scripts, and their order counts too: readInputs keeps the
// greatest status of its files, so a worse outcome needs a higher number. The sample letters are
// not ASCII, so the view's size counts bytes and is larger than the number of characters shown.
inline constexpr std::string_view ToolHelp =
    "usage: vfejt COMMAND [OPTION...] [FILE...]\n"
    "\n"
    "Encodes, decodes and analyzes whole texts with the cipher of vigenere: the\n"
    "same letters, the same table, the same ciphertext, for texts of any length\n"
    "and from pipes.\n"
    "\n"
    "Commands:\n"
    "  encode   the ciphertext of the text, in capitals\n"
    "  decode   the plaintext of a ciphertext, through the table's columns\n"
    "  analyze  letter frequencies, index of coincidence, key length and key\n"
    "           estimates, Kasiski's repeats: what a class looks at before an attack\n"
    "  crack    the key and the plaintext of a ciphertext, found from the text alone\n"
    "\n"
    "The text is UTF-8, from the FILEs in turn, or standard input when none or\n"
    "'-' is named. Its letters are taken as vigenere takes what is typed: accents\n"
    "fold to their vowel (ő to O, Á to A), every other character is dropped.\n"
    "\n"
    "The table is TABLE (-t); without it vtabla.dat in the current directory, as\n"
    "vigenere reads it, or the tabula recta when there is none, which one line on\n"
    "standard error says unless -q is given.\n"
    "\n"
    "Exit status: 0 done; 1 the text held bytes that are not UTF-8 (skipped and\n"
    "reported) or the table cannot decode; 2 a wrong command line, a key without\n"
    "letters, a file that cannot be read, or output that cannot be written.\n"
    "\n"
    "'vfejt COMMAND --help' tells more about one command; man vfejt has examples.\n";

// The example's line end is written with two backslashes so that the reader sees \n and printf
// turns it into a line end; with one, the command itself would break in two. On the running key:
// under titok, if the first line has three letters, the second line starts at the key's fourth
// letter, o, but with --lines it starts at t again.
inline constexpr std::string_view EncodeHelp =
    "usage: vfejt encode -k KEY [-t TABLE] [-q] [--lines] [--group N] [FILE...]\n"
    "\n"
    "Writes the ciphertext in capitals. The whole input is one message: the key\n"
    "runs on across lines and files, and each input line's letters go on their\n"
    "own output line.\n"
    "\n"
    "  -k, --key KEY      the key; its letters are taken as the text's are, and it\n"
    "                     needs at least one\n"
    "  -t, --table TABLE  the table file (default: ./vtabla.dat, else the recta)\n"
    "  -q, --quiet        no line about the tabula recta standing in\n"
    "  --lines            every line its own message: the key starts again on each\n"
    "                     line, so a line gives what vigenere gives for it\n"
    "  --group N          groups of N letters, ten groups to a line\n"
    "\n"
    "Example: printf 'Árvíztűrő tükörfúrógép\\n' | vfejt encode -k titok\n";

// The options are explained only in EncodeHelp, so an option changed there changes what this text
// promises. The permutation rule is what makes decoding unambiguous: if a column took both C and D
// to E, an E under that key letter could be read either way.
inline constexpr std::string_view DecodeHelp =
    "usage: vfejt decode -k KEY [-t TABLE] [-q] [--lines] [--group N] [FILE...]\n"
    "\n"
    "Writes the plaintext of a ciphertext, in capitals, with the options of\n"
    "encode. Column k of the table takes a text letter to its cipher letter under\n"
    "key letter k, so every column must be a permutation of A to Z; a table where\n"
    "one is not is refused, its columns named, and nothing is written (status 1).\n"
    "Spaces, line ends and small letters of the ciphertext do not matter.\n"
    "\n"
    "Example: vfejt encode -k titok text.txt | vfejt decode -k titok\n";

// The default of 20 and the limit of 100 for --max-length are stated in CrackHelp too, and the two
// texts should stay in step.
inline constexpr std::string_view AnalyzeHelp =
    "usage: vfejt analyze [-t TABLE] [-q] [--max-length N] [--json] [FILE...]\n"
    "\n"
    "Reports on the letters of the input: their count and frequencies (a bar chart\n"
    "on a terminal), the index of coincidence beside that of Hungarian, English\n"
    "and random text, the mean index of coincidence of the columns for each key\n"
    "length 1 to N with the lengths that stand out marked, Friedman's estimate of\n"
    "the key length, Kasiski's repeats of three letters or more with their\n"
    "distances and the factors those share, and for the likeliest lengths the key\n"
    "that the best shift of each column by chi-squared gives, in Hungarian and\n"
    "English. The shifts are tried through the columns of the table.\n"
    "\n"
    "  --max-length N  the longest key length considered (default 20, at most 100)\n"
    "  --json          the same as one JSON object, for scripts\n"
    "  -t, -q          as for encode\n";

// Several numbers here mirror the defaults of CrackRequest: 20 for maxLength, 1 for seed, and 5
// runners-up, which with the best key make its 6 candidates. The warning's measure worked out: a
// key of six letters, such as citrom, wants about 48 letters of text.
inline constexpr std::string_view CrackHelp =
    "usage: vfejt crack [--lang hu|en|auto] [-t TABLE] [-q] [--max-length N] [--top K]\n"
    "                   [--json] [--lines] [--words FILE] [--seed N] [--jobs N] [FILE...]\n"
    "\n"
    "Finds the key and the plaintext of a ciphertext from its letters alone (spaces,\n"
    "groups and small letters do not matter): the words of the word lists are tried\n"
    "as keys, then every key length up to N is searched for the key whose\n"
    "decryption reads most like Hungarian or English text, a longer key having to\n"
    "earn its letters. Writes the best key, the language, the plaintext and the\n"
    "runners-up, and a warning when the text is too short for the answer to be\n"
    "trusted (below about eight letters a key letter).\n"
    "\n"
    "  --lang L         hu, en, or auto (default): the likelier language is chosen\n"
    "  -t, --table T    decode through the columns of this table (as decode does)\n"
    "  --max-length N   the longest key searched (default 20, at most 100)\n"
    "  --top K          runners-up shown (default 5)\n"
    "  --json           one JSON object per result, on one line\n"
    "  --lines          every line is a ciphertext of its own; results in input order\n"
    "  --words FILE     a word list (one word a line; hunspell .dic files too); may be\n"
    "                   given more than once (default: /usr/share/hunspell/hu_HU.dic\n"
    "                   and /usr/share/dict/words, where installed)\n"
    "  --seed N         the seed of the randomised search (default 1): the same seed\n"
    "                   gives the same answer\n"
    "  --jobs N         lines cracked side by side with --lines (default: one per CPU\n"
    "                   it may run on, as taskset or a container allows)\n"
    "\n"
    "Status 1 also when the input has no letters.\n"
    "Example: vfejt encode -k citrom text.txt | vfejt crack\n";

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a command added without its help. Being constexpr, the function is implicitly inline and may
// be defined in a header.
constexpr std::string_view helpOf(Command command) {
    switch (command) {
        case Command::encode:
            return EncodeHelp;
        case Command::decode:
            return DecodeHelp;
        case Command::analyze:
            return AnalyzeHelp;
        case Command::crack:
            return CrackHelp;
        // With no command chosen, control leaves the switch for the general text below, which also
        // answers a value outside the enumerators.
        case Command::none:
            break;
    }
    return ToolHelp;
}

}  // namespace vfejt
