#include "vfejt/table_choice.hpp"

#include "cipher/classic_tables.hpp"
#include "cipher/file_error_codes.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/posix_file_port.hpp"

namespace vfejt {

namespace {

ChosenTable load(std::string_view name) {
    ChosenTable chosen;
    chosen.name = name;
    vigenere::PosixFilePort files;
    vigenere::LoadTrace trace;
    vigenere::LoadFailure failure =
        vigenere::loadSubstitutionTable(chosen.table, files, trace, name);
    chosen.code = failure.code;
    chosen.notRegularFile = failure.notRegularFile;
    chosen.step = failure.site == vigenere::LoadCheckSite::open    ? FileStep::open
                  : failure.site == vigenere::LoadCheckSite::close ? FileStep::close
                                                                   : FileStep::read;
    return chosen;
}

}  // namespace

ChosenTable chooseTable(std::string_view name) {
    if (!name.empty()) {
        return load(name);
    }
    ChosenTable chosen = load(vigenere::TableFileName);
    if (chosen.code == vigenere::FileNotFound && chosen.step == FileStep::open) {
        return {vigenere::rectaTable(), {}, vigenere::Success, FileStep::open, false};
    }
    return chosen;
}

void putUnreadableTable(Output& errors, const ChosenTable& chosen) {
    put(errors, "vfejt: ");
    putFileName(errors, chosen.name);
    // The code the program itself would stop with, in its words.
    put(errors, ": cannot be read as a table: code ");
    putNumber(errors, chosen.code);
    put(errors, ": ");
    put(errors, vigenere::fileErrorWords(chosen.code));
    switch (chosen.step) {
        case FileStep::open:
            // The program refuses every name that is no regular file with the
            // code of a denied access; the words alone would mislead.
            put(errors, chosen.notRegularFile ? " (when opening it: it is not a regular file)\n"
                                              : " (when opening it)\n");
            break;
        case FileStep::read:
            put(errors, " (when reading it)\n");
            break;
        case FileStep::close:
            put(errors, " (when closing it)\n");
            break;
    }
}

}  // namespace vfejt
