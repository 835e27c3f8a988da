#include "cipher/load_substitution_table.hpp"

#include "cipher/text_file_reader.hpp"

namespace vigenere {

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
                return;
            }
        }
        if (ResultCode code = skipLine(reader); code != Success) {
            stop(code, LoadCheckSite::skipLine);
            return;
        }
    }
    if (ResultCode code = closeFile(reader); code != Success) {
        stop(code, LoadCheckSite::close);
    }
}

}  // namespace vigenere
