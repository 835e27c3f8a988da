#include "cipher/load_substitution_table.hpp"

#include "cipher/text_file_reader.hpp"

namespace vigenere {

namespace {

// Only reached when a stop returns (the program's never does): the caller
// goes on, so the file must not stay open. The close's own result adds
// nothing to the failure already reported.
void releaseAfterStop(TextFileReader& reader) { static_cast<void>(closeFile(reader)); }

}  // namespace

void loadSubstitutionTable(SubstitutionTable& table, FilePort& files, LoadFailureStop stop,
                           std::string_view fileName) {
    TextFileReader reader;
    if (ResultCode code = openFile(reader, files, fileName); code != Success) {
        stop(code, LoadCheckSite::open);
        return;
    }
    std::size_t cell = 0;
    for (int row = 0; row < LetterCount; ++row) {
        for (int column = 0; column < LetterCount; ++column) {
            ByteResult read = readByte(reader);
            table.cells[cell++] = read.byte;
            if (read.code != Success) {
                stop(read.code, LoadCheckSite::readCell);
                releaseAfterStop(reader);
                return;
            }
        }
        if (ResultCode code = skipLine(reader); code != Success) {
            stop(code, LoadCheckSite::skipLine);
            releaseAfterStop(reader);
            return;
        }
    }
    if (ResultCode code = closeFile(reader); code != Success) {
        stop(code, LoadCheckSite::close);
    }
}

}  // namespace vigenere
