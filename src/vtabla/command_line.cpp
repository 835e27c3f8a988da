/*
 * Turns the arguments after the program name into a CommandLine, then carries it out and gives the
 * exit status. Parsing prints nothing: it records the first thing wrong together with the word at
 * fault, and runCommandLine words the message. Results are put into `out` and pass through finish,
 * which flushes them before a status is returned; messages go to `errors`. The subcommands that
 * read a file share one path, on which check has a load of its own and the other two a plain load.
 */
#include "vtabla/command_line.hpp"

#include <array>
#include <cstring>
#include <optional>

#include "cipher/substitution_table.hpp"
#include "posix/command_words.hpp"
#include "text/project_version.hpp"
#include "text/shell_quoted_name.hpp"
#include "vtabla/check.hpp"
#include "vtabla/file_access.hpp"
#include "vtabla/help_texts.hpp"
#include "vtabla/tables.hpp"

namespace vtabla {

namespace {

// Subcommand::none has no word here, so no argument can select it. A new entry also needs its case
// in runCommandLine and, if it takes a file, a place in readsTableFile.
constexpr std::array<vigenere::NamedCommand<Subcommand>, 6> Subcommands = {{
    {"recta", Subcommand::recta},
    {"beaufort", Subcommand::beaufort},
    {"variant-beaufort", Subcommand::variantBeaufort},
    {"check", Subcommand::check},
    {"invert", Subcommand::invert},
    {"show", Subcommand::show},
}};

// Whether the subcommand reads a table file (and so takes one optional FILE).
bool readsTableFile(Subcommand subcommand) {
    return subcommand == Subcommand::check || subcommand == Subcommand::invert ||
           subcommand == Subcommand::show;
}

using vigenere::SubstitutionTable;

// The word in quotes, so that an empty one still shows; one that needs them
// for its own bytes brings its own.
int usageError(Writer& errors, std::string_view what,
               std::optional<std::string_view> word = std::nullopt) {
    put(errors, "vtabla: ");
    put(errors, what);
    if (word) {
        bool quote = vigenere::isShownAsItIs(*word);
        put(errors, quote ? " '" : " ");
        putName(errors, *word);
        put(errors, quote ? "'" : "");
    }
    put(errors, "\n");
    put(errors, Usage);
    return StatusTrouble;
}

// A status that says the work is done only once the output is out.
int finish(Writer& out, Writer& errors, int status) {
    // A failed flush replaces the status of the work: a check that found problems returns 2 and
    // not 1 when its report could not be written.
    if (!flush(out)) {
        put(errors, "vtabla: standard output: cannot be written: ");
        put(errors, std::strerror(out.error));
        put(errors, "\n");
        return StatusTrouble;
    }
    return status;
}

int writeTable(Writer& out, Writer& errors, const SubstitutionTable& table) {
    putTableFile(out, table);
    return finish(out, errors, StatusDone);
}

int check(std::string_view fileName, Writer& out, Writer& errors) {
    CheckedTable checked;
    if (!loadAndScanOrReport(fileName, errors, checked)) {
        return StatusTrouble;
    }
    // The report goes out whether or not the file passes; only the status tells the two apart, 0
    // or 1.
    bool passed = putCheckReport(out, fileName, checked.scan, checked.loaded.table);
    return finish(out, errors, passed ? StatusDone : StatusFound);
}

int invert(std::string_view fileName, const SubstitutionTable& table, Writer& out, Writer& errors) {
    // All or nothing: without an inverse, `out` gets no part of a table, and the reasons go to
    // `errors`.
    std::optional<SubstitutionTable> inverse = invertTable(table);
    if (inverse) {
        return writeTable(out, errors, *inverse);
    }
    // Goes on past the first bad column, so that one run names them all.
    for (int column = 0; column < vigenere::LetterCount; ++column) {
        if (isPermutation(censusOf(table, column))) {
            continue;
        }
        put(errors, "vtabla: ");
        putName(errors, fileName);
        put(errors, ": column ");
        putLetter(errors, column);
        put(errors, " is not a permutation of A to Z (");
        putColumnDefects(errors, table, column);
        put(errors, ")\n");
    }
    put(errors, "vtabla: ");
    putName(errors, fileName);
    put(errors,
        ": no decoding table: a cipher letter of such a column stands for no text "
        "letter or for more than one\n");
    return StatusFound;
}

// The subcommands that read a table file; the load is the same for all three.
int runOnTableFile(const CommandLine& line, Writer& out, Writer& errors) {
    // Comes before the plain load because check also needs the layout scan, which is made while
    // the file is being read.
    if (line.subcommand == Subcommand::check) {
        return check(line.file, out, errors);
    }
    LoadedTable loaded;
    if (!loadOrReport(line.file, errors, loaded)) {
        return StatusTrouble;
    }
    if (line.subcommand == Subcommand::invert) {
        return invert(line.file, loaded.table, out, errors);
    }
    // Only show is left here, as runCommandLine sends no other subcommand this way.
    putGrid(out, line.file, loaded.table);
    return finish(out, errors, StatusDone);
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    auto reading = vigenere::readCommandWord<Parse>(arguments, Subcommands);
    line.parse = reading.parse;
    line.subcommand = reading.command;
    line.word = reading.word;
    if (line.parse != Parse::run) {
        return line;
    }
    std::span<const char* const> rest = reading.rest;

    bool optionsEnded = false;
    bool haveFile = false;
    for (std::string_view argument : rest) {
        // Only the first `--` is a marker. In `check -- --` the second one is taken as the file
        // name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Tested before the count of arguments, so `recta -x` is reported as an unknown option and
        // not as an unexpected argument.
        if (!optionsEnded && vigenere::looksLikeOption(argument)) {
            line.parse = Parse::unknownOption;
            line.word = argument;
            return line;
        }
        // With `recta a` the word reported is `a`; with `check a b` it is `b`, since `a` has
        // already been taken as the file.
        if (!readsTableFile(line.subcommand) || haveFile) {
            line.parse = Parse::extraArgument;
            line.word = argument;
            return line;
        }
        // A view, not a copy: the argument strings must outlive the CommandLine.
        line.file = argument;
        // Kept apart from line.file, so that an empty argument counts as a given name and the
        // default does not replace it.
        haveFile = true;
    }
    if (!haveFile && readsTableFile(line.subcommand)) {
        line.file = vigenere::TableFileName;
    }
    line.parse = Parse::run;
    return line;
}

int runCommandLine(const CommandLine& line, Writer& out, Writer& errors) {
    // Each case but run returns, so the second switch sees only lines that parsed in full.
    switch (line.parse) {
        case Parse::missingCommand:
            return usageError(errors, "no command given");
        case Parse::unknownCommand:
            return usageError(errors, "unknown command", line.word);
        case Parse::unknownOption:
            return usageError(errors, "unknown option", line.word);
        case Parse::extraArgument:
            return usageError(errors, "unexpected argument", line.word);
        case Parse::help:
            put(out, helpOf(line.subcommand));
            return finish(out, errors, StatusDone);
        case Parse::version:
            put(out, "vtabla ");
            put(out, vigenere::ProjectVersion);
            put(out, "\n");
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
        case Subcommand::invert:
        case Subcommand::show:
            return runOnTableFile(line, out, errors);
        case Subcommand::none:
            break;
    }
    // Reached only by a CommandLine set to run with no subcommand.
    return usageError(errors, "no command given");
}

}  // namespace vtabla
