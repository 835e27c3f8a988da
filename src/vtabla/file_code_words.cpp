/*
 * Turns a failed read of a table file into one line of text for the user. putUnreadable writes the
 * file name, lets putCodeInWords spell out the code, then adds the step that failed and the line
 * end. Everything goes straight to the given Writer, and no state is kept between calls.
 */
#include "vtabla/file_code_words.hpp"

#include <sys/stat.h>

#include <array>
#include <climits>
#include <string_view>

namespace vtabla {

namespace {

struct CodeWords {
    vigenere::ResultCode code;
    std::string_view words;
};

// The file services' numbering; from 150 on, 150 plus the device's own error.
constexpr std::array<CodeWords, 12> Known = {{
    {2, "file not found"},
    {3, "path not found"},
    {4, "no file handle free"},
    {5, "access denied"},
    {6, "invalid handle"},
    {152, "drive not ready"},
    {154, "data error"},
    {156, "seek error"},
    {157, "unrecognised medium"},
    {158, "sector not found"},
    {161, "read fault"},
    {162, "general failure"},
}};

constexpr vigenere::ResultCode FirstDeviceCode = 150;
constexpr vigenere::ResultCode AccessDenied = 5;

// stat needs a terminated string, which a string_view does not promise, so the name is copied into
// a zero-filled buffer. A name of PATH_MAX bytes or more leaves no room for the terminator and
// gives false, as does a failing stat.
bool isNoRegularFile(std::string_view fileName) {
    std::array<char, PATH_MAX> path{};
    if (fileName.size() >= path.size()) {
        return false;
    }
    fileName.copy(path.data(), fileName.size());
    struct stat status {};
    return ::stat(path.data(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

void putCodeInWords(Writer& out, vigenere::ResultCode code) {
    put(out, "code ");
    putNumber(out, code);
    put(out, ": ");
    for (const CodeWords& known : Known) {
        if (known.code == code) {
            put(out, known.words);
            return;
        }
    }
    // Reached only for codes without an entry in Known, so 152 is "drive not ready" while 151
    // becomes device error 1. The comparison keeps the subtraction from going below zero.
    if (code >= FirstDeviceCode) {
        put(out, "failure of the device, device error ");
        putNumber(out, static_cast<std::uint64_t>(code - FirstDeviceCode));
    } else {
        put(out, "file error");
    }
}

void putUnreadable(Writer& out, std::string_view fileName, const FileFailure& failure) {
    put(out, "vtabla: ");
    put(out, fileName);
    put(out, ": cannot be read: ");
    putCodeInWords(out, failure.code);
    switch (failure.step) {
        case FileStep::open:
            // The program refuses every name that is no regular file with the
            // code of a denied access; the words alone would mislead.
            put(out, failure.code == AccessDenied && isNoRegularFile(fileName)
                         ? " (when opening it: it is not a regular file)\n"
                         : " (when opening it)\n");
            break;
        case FileStep::read:
            put(out, " (when reading it)\n");
            break;
        case FileStep::close:
            put(out, " (when closing it)\n");
            break;
    }
}

}  // namespace vtabla
