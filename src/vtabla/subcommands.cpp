/*
 * Turns a parsed command line into one action and an exit status. Bad usage ends early with a
 * message, and the remaining commands either generate a table or load one from a file first.
 * Results collect in `out` and complaints in `errors`; the paths that produce a result end in
 * finish, which flushes `out` before the status is settled. `errors` is not flushed here, so the
 * caller has to do it after runCommandLine returns.
 */
#include "vtabla/subcommands.hpp"

#include "vtabla/check_report.hpp"
#include "vtabla/classic_tables.hpp"
#include "vtabla/column_census.hpp"
#include "vtabla/file_code_words.hpp"
#include "vtabla/help_texts.hpp"
#include "vtabla/invert_table.hpp"
#include "vtabla/line_scan.hpp"
#include "vtabla/show_grid.hpp"
#include "vtabla/table_file_access.hpp"
#include "vtabla/table_file_text.hpp"

namespace vtabla {

namespace {

using vigenere::SubstitutionTable;
using vigenere::Success;

// Leaves `out` untouched, so a usage error puts nothing on standard output.
int usageError(Writer& errors, std::string_view what) {
    put(errors, "vtabla: ");
    put(errors, what);
    put(errors, "\n");
    put(errors, Usage);
    return StatusTrouble;
}

// The word in quotes, so that an empty one still shows.
int usageError(Writer& errors, std::string_view what, std::string_view word) {
    put(errors, "vtabla: ");
    put(errors, what);
    put(errors, " '");
    put(errors, word);
    put(errors, "'\n");
    put(errors, Usage);
    return StatusTrouble;
}

// A status that says the work is done only once the output is out.
int finish(Writer& out, Writer& errors, int status) {
    // A failed write outranks the status passed in: a check that found problems (1) still returns
    // 2 when its report could not be written in full.
    if (!flush(out)) {
        put(errors, "vtabla: cannot write to standard output\n");
        return StatusTrouble;
    }
    return status;
}

// The shared ending of the built-in tables and of invert, so they all write the same file layout
// and report a failed write alike.
int writeTable(Writer& out, Writer& errors, const SubstitutionTable& table) {
    putTableFile(out, table);
    return finish(out, errors, StatusDone);
}

// Reads the file twice: the load gives the cells, the scan gives the facts about its lines, and
// the report needs both. A failure of either read ends with status 2 before any report text is put
// into `out`.
int check(std::string_view fileName, Writer& out, Writer& errors) {
    LoadedTable loaded = loadTableFile(fileName);
    if (loaded.failure.code != Success) {
        putUnreadable(errors, fileName, loaded.failure);
        return StatusTrouble;
    }
    LineScan scan;
    if (FileFailure failure = scanTableFile(fileName, scan); failure.code != Success) {
        putUnreadable(errors, fileName, failure);
        return StatusTrouble;
    }
    // The report is written whether the table passes or not; the result only chooses between
    // status 0 and 1.
    bool passed = putCheckReport(out, fileName, scan, loaded.table);
    return finish(out, errors, passed ? StatusDone : StatusFound);
}

int invert(std::string_view fileName, Writer& out, Writer& errors) {
    LoadedTable loaded = loadTableFile(fileName);
    if (loaded.failure.code != Success) {
        putUnreadable(errors, fileName, loaded.failure);
        return StatusTrouble;
    }
    std::optional<SubstitutionTable> inverse = invertTable(loaded.table);
    // Without an inverse, each column that is not a permutation gets its own message line, so one
    // run names all of them. Nothing has gone into `out` by then, so no partial table is written.
    if (!inverse) {
        for (int column = 0; column < vigenere::LetterCount; ++column) {
            if (isPermutation(censusOf(loaded.table, column))) {
                continue;
            }
            put(errors, "vtabla: ");
            put(errors, fileName);
            put(errors, ": column ");
            putLetter(errors, column);
            put(errors, " is not a permutation of A to Z (");
            putColumnDefects(errors, loaded.table, column);
            put(errors, ")\n");
        }
        put(errors, "vtabla: ");
        put(errors, fileName);
        put(errors,
            ": no decoding table: a cipher letter of such a column stands for no text "
            "letter or for more than one\n");
        return StatusFound;
    }
    return writeTable(out, errors, *inverse);
}

int show(std::string_view fileName, Writer& out, Writer& errors) {
    LoadedTable loaded = loadTableFile(fileName);
    if (loaded.failure.code != Success) {
        putUnreadable(errors, fileName, loaded.failure);
        return StatusTrouble;
    }
    putGrid(out, fileName, loaded.table);
    return finish(out, errors, StatusDone);
}

}  // namespace

int runCommandLine(const CommandLine& line, Writer& out, Writer& errors) {
    // Every case but run returns from this switch, so the one below sees only commands that are to
    // be carried out.
    switch (line.parse) {
        case Parse::missingCommand:
            return usageError(errors, "no command given");
        case Parse::unknownCommand:
            return usageError(errors, "unknown command", line.word);
        case Parse::unknownOption:
            return usageError(errors, "unknown option", line.word);
        case Parse::extraArgument:
            return usageError(errors, "unexpected argument", line.word);
        // Help that was asked for is a result: it goes to `out` with status 0, while the usage
        // text after an error goes to `errors` with status 2.
        case Parse::help:
            put(out, helpOf(line.subcommand));
            return finish(out, errors, StatusDone);
        case Parse::run:
            break;
    }
    switch (line.subcommand) {
        case Subcommand::recta:
            return writeTable(out, errors, rectaTable());
        case Subcommand::beaufort:
            return writeTable(out, errors, beaufortTable());
        case Subcommand::variantBeaufort:
            return writeTable(out, errors, variantBeaufortTable());
        case Subcommand::check:
            return check(line.file, out, errors);
        case Subcommand::invert:
            return invert(line.file, out, errors);
        case Subcommand::show:
            return show(line.file, out, errors);
        case Subcommand::none:
            break;
    }
    // Reached when the parse says run but the subcommand is none; it is answered like a missing
    // command.
    return usageError(errors, "no command given");
}

}  // namespace vtabla
