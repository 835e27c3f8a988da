/*
 * Carries out a parsed command line and gives the exit status. Usage errors, help and the version
 * are answered first; a real command then chooses its table, and the table, the key and the
 * inverse are checked before any input is read, so a bad one leaves no partial output. Decoding is
 * encoding through the inverse table, and crack takes the inverse arranged by key letter; both
 * refuse a table that has none. Results go to `out` and complaints to `errors`.
 */
#include "vfejt/commands.hpp"

#include <optional>
#include <string>

#include "cipher/column_census.hpp"
#include "cipher/invert_table.hpp"
#include "text/project_version.hpp"
#include "vfejt/analyze_command.hpp"
#include "vfejt/coding.hpp"
#include "vfejt/crack_command.hpp"
#include "vfejt/help_texts.hpp"
#include "vfejt/input_files.hpp"
#include "vfejt/key_letters.hpp"
#include "vfejt/table_choice.hpp"

namespace vfejt {

namespace {

using vigenere::LetterCount;
using vigenere::SubstitutionTable;

// The word as a shell would read it back, as file names are shown: no control
// character in an argument acts on the terminal, and an empty one shows as ''.
int usageError(Output& errors, std::string_view what,
               std::optional<std::string_view> word = std::nullopt, std::string_view after = {}) {
    put(errors, "vfejt: ");
    put(errors, what);
    if (word) {
        put(errors, ": ");
        putFileName(errors, *word);
    }
    put(errors, after);
    put(errors, "\n");
    put(errors, Usage);
    return StatusTrouble;
}

// The table of the command line, or the reason there is none (false).
bool tableOf(const CommandLine& line, Output& errors, ChosenTable& chosen) {
    // Filled in on failure too, since the message about an unreadable table is made from it.
    chosen = chooseTable(line.table);
    if (chosen.code != vigenere::Success) {
        putUnreadableTable(errors, chosen);
        return false;
    }
    // An empty name marks the built-in tabula recta. Quiet silences this notice only; the failure
    // above is still reported.
    if (chosen.name.empty() && !line.quiet) {
        put(errors, "vfejt: no vtabla.dat here and no -t: the tabula recta is used\n");
    }
    return true;
}

void putTableName(Output& errors, const ChosenTable& chosen) {
    if (chosen.name.empty()) {
        put(errors, "the tabula recta");
    } else {
        putFileName(errors, chosen.name);
    }
}

// "vfejt: TABLE: columns B and Q are not permutations of A to Z: ..."
void putUndecodable(Output& errors, const ChosenTable& chosen) {
    // Counted in a first pass because the total decides between singular and plural and where
    // "and" goes.
    int failing = 0;
    for (int column = 0; column < LetterCount; ++column) {
        failing += vigenere::isPermutation(vigenere::censusOf(chosen.table, column)) ? 0 : 1;
    }
    put(errors, "vfejt: ");
    putTableName(errors, chosen);
    put(errors, failing == 1 ? ": column " : ": columns ");
    int listed = 0;
    for (int column = 0; column < LetterCount; ++column) {
        if (vigenere::isPermutation(vigenere::censusOf(chosen.table, column))) {
            continue;
        }
        if (listed > 0) {
            // With B, Q and T failing, Q follows ", " (2 is not 3) and T follows " and " (3 is 3).
            put(errors, listed + 1 == failing ? " and " : ", ");
        }
        putByte(errors, static_cast<std::uint8_t>('A' + column));
        ++listed;
    }
    put(errors, failing == 1 ? " is not a permutation" : " are not permutations");
    put(errors,
        " of A to Z: a cipher letter there stands for no text letter or for more than one, so "
        "the table cannot decode ('vtabla check' tells why)\n");
}

int code(const CommandLine& line, Output& out, Output& errors) {
    std::vector<std::uint8_t> key = keyLetters(line.key);
    // The parser only sees that a key was given, so `-k 123` gets this far. CodingSink needs at
    // least one letter: it takes one row off the size of its key cells, which would wrap round at
    // zero.
    if (key.empty()) {
        put(errors, "vfejt: the key has no letter (A to Z, or an accented vowel): ");
        put(errors, "nothing to ");
        put(errors, nameOf(line.command));
        put(errors, " with\n");
        return StatusTrouble;
    }
    ChosenTable chosen;
    if (!tableOf(line, errors, chosen)) {
        return StatusTrouble;
    }
    SubstitutionTable table = chosen.table;
    if (line.command == Command::decode) {
        std::optional<SubstitutionTable> inverse = vigenere::invertTable(chosen.table);
        if (!inverse) {
            putUndecodable(errors, chosen);
            return StatusMalformed;
        }
        table = *inverse;
    }
    // The sink copies the cells of the key's columns, so it keeps no reference to the table.
    CodingSink sink(table, key, {line.lines, line.group}, out);
    int status = readInputs(line.files, sink, errors);
    // After the last file, not after each: without --lines, groups run on across files, and this
    // ends their last line. It must come before the output is finished.
    sink.endMessage();
    return finishOutput(out, errors, status);
}

}  // namespace

int runCommandLine(const CommandLine& line, Output& out, Output& errors) {
    switch (line.parse) {
        case Parse::missingCommand:
            return usageError(errors, "no command given");
        case Parse::unknownCommand:
            return usageError(errors, "unknown command", line.word);
        case Parse::unknownOption:
            return usageError(errors, "unknown option", line.word);
        case Parse::missingValue:
            return usageError(errors, "a value is needed after", line.word);
        // `--group 0` ends here with "(1 to 1000)" as the range.
        case Parse::badNumber: {
            std::string range =
                " (" + std::to_string(line.low) + " to " + std::to_string(line.high) + ")";
            return usageError(errors, "not a number in range for", line.word, range);
        }
        case Parse::missingKey:
            return usageError(errors, "a key is needed (-k KEY)");
        case Parse::badLanguage:
            return usageError(errors, "hu, en or auto is needed after", line.word);
        case Parse::extraArgument:
            return usageError(errors, "unexpected argument", line.word);
        case Parse::help:
            put(out, helpOf(line.command));
            return finishOutput(out, errors, StatusDone);
        case Parse::version:
            put(out, "vfejt ");
            put(out, vigenere::ProjectVersion);
            put(out, "\n");
            return finishOutput(out, errors, StatusDone);
        case Parse::run:
            break;
    }
    switch (line.command) {
        case Command::encode:
        case Command::decode:
            return code(line, out, errors);
        case Command::analyze: {
            ChosenTable chosen;
            if (!tableOf(line, errors, chosen)) {
                return StatusTrouble;
            }
            // The table goes in as it is, so one that cannot decode is not refused before the
            // analysis.
            return analyze(line, chosen.table, out, errors);
        }
        case Command::crack: {
            ChosenTable chosen;
            if (!tableOf(line, errors, chosen)) {
                return StatusTrouble;
            }
            // crack hands its workers a pointer to these columns and joins them before it returns,
            // so this local outlives their use of it.
            std::optional<ColumnInverse> columns = invertColumns(chosen.table);
            if (!columns) {
                putUndecodable(errors, chosen);
                return StatusMalformed;
            }
            return crack(line, *columns, out, errors);
        }
        case Command::none:
            break;
    }
    return usageError(errors, "no command given");
}

}  // namespace vfejt
