#include "vfejt/table_choice.hpp"

#include "cipher/classic_tables.hpp"
#include "cipher/file_error_codes.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/posix_file_port.hpp"
#include "vfejt/code_words.hpp"

namespace vfejt {

namespace {

using vigenere::LoadCheckSite;
using vigenere::ResultCode;

// The loader's stop gets no context, so the one failure of the load in
// progress is kept here. The stop returns, and the load ends at once.
ChosenTable* loading = nullptr;

void keepLoadFailure(ResultCode code, LoadCheckSite site) {
    loading->code = code;
    loading->step = site == LoadCheckSite::open    ? FileStep::open
                    : site == LoadCheckSite::close ? FileStep::close
                                                   : FileStep::read;
}

ChosenTable load(std::string_view name) {
    ChosenTable chosen;
    chosen.name = name;
    vigenere::PosixFilePort files;
    loading = &chosen;
    vigenere::loadSubstitutionTable(chosen.table, files, keepLoadFailure, name);
    loading = nullptr;
    return chosen;
}

}  // namespace

ChosenTable chooseTable(std::string_view name) {
    if (!name.empty()) {
        return load(name);
    }
    ChosenTable chosen = load(vigenere::TableFileName);
    if (chosen.code == vigenere::FileNotFound && chosen.step == FileStep::open) {
        return {vigenere::rectaTable(), {}, vigenere::Success, FileStep::open};
    }
    return chosen;
}

void putUnreadableTable(Output& errors, const ChosenTable& chosen) {
    put(errors, "vfejt: ");
    putFileName(errors, chosen.name);
    put(errors, ": cannot be read as a table: ");
    putCodeInWords(errors, chosen.code);
    switch (chosen.step) {
        case FileStep::open:
            put(errors, " (when opening it)\n");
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
