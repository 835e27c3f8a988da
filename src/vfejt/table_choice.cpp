/*
 * Settles which substitution table is used and words the message for one that did not load. A
 * named file and the default file go through the same load, which records the result code and the
 * failing operation beside the table. The code has to be checked before the table is used.
 */
#include "vfejt/table_choice.hpp"

#include "cipher/classic_tables.hpp"
#include "cipher/file_error_codes.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/posix_file_port.hpp"

namespace vfejt {

namespace {

ChosenTable load(std::string_view name) {
    ChosenTable chosen;
    // Only a view is kept, so the characters of the name must outlive the ChosenTable.
    chosen.name = name;
    vigenere::PosixFilePort files;
    vigenere::LoadTrace trace;
    vigenere::LoadFailure failure =
        vigenere::loadSubstitutionTable(chosen.table, files, trace, name);
    chosen.code = failure.code;
    chosen.notRegularFile = failure.notRegularFile;
    chosen.operation = vigenere::operationAt(failure.site);
    return chosen;
}

}  // namespace

ChosenTable chooseTable(std::optional<std::string_view> name) {
    if (name) {
        return load(*name);
    }
    ChosenTable chosen = load(vigenere::TableFileName);
    // Both conditions must hold: a default file that exists but fails in another way is returned
    // as a failure, not silently replaced.
    if (chosen.code == vigenere::FileNotFound &&
        chosen.operation == vigenere::FileOperation::open) {
        return {
            vigenere::rectaTable(), {}, vigenere::Success, vigenere::FileOperation::open, false};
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
    put(errors, vigenere::fileOperationWords(chosen.operation, chosen.notRegularFile));
    put(errors, "\n");
}

}  // namespace vfejt
