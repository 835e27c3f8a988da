#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "cipher/substitution_table.hpp"

// The fixtures every test builds its files and tables from.
namespace vigenere::testing {

// Row `row` of the tabula recta: the letters (row + column) mod 26.
inline std::string rectaLine(int row) {
    std::string line;
    for (int column = 0; column < 26; ++column) {
        line += static_cast<char>('A' + (row + column) % 26);
    }
    return line;
}

// Rows `from` to `to` - 1 of the tabula recta (mod 26), each followed by `lineEnd`.
inline std::string rectaLines(int from, int to, const std::string& lineEnd = "\r\n") {
    std::string file;
    for (int row = from; row < to; ++row) {
        file += rectaLine(row % 26) + lineEnd;
    }
    return file;
}

// 26 lines of the tabula recta, each with the given tail and line end.
inline std::string rectaFile(const std::string& lineEnd = "\r\n", const std::string& tail = "") {
    return rectaLines(0, 26, tail + lineEnd);
}

// A table whose cell [row, column] (from 0) is cell(row, column).
inline SubstitutionTable tableOf(int (*cell)(int row, int column)) {
    SubstitutionTable table;
    for (int row = 0; row < 26; ++row) {
        for (int column = 0; column < 26; ++column) {
            table.cells[cellIndexOf(row, column)] = static_cast<std::uint8_t>(cell(row, column));
        }
    }
    return table;
}

inline std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// For death tests, whose process ends inside the code under test: what it
// writes goes to files that outlive it, read back afterwards with contentsOf.
// An empty file to write to; the child ends with 100 when it cannot have one,
// a status no case expects.
inline int createCaptureFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        _exit(100);
    }
    return fd;
}

inline void redirectStandardOutput(const std::string& path) {
    if (::dup2(createCaptureFile(path), STDOUT_FILENO) < 0) {
        _exit(100);
    }
}

}  // namespace vigenere::testing
