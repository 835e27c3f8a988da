/*
 * Writes a result code as its number and a meaning, looked up in a short table with two fallbacks
 * for codes that are not in it.
 */
#include "vfejt/code_words.hpp"

#include <array>
#include <string_view>

namespace vfejt {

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

}  // namespace

void putCodeInWords(Output& out, vigenere::ResultCode code) {
    put(out, "code ");
    putNumber(out, code);
    put(out, ": ");
    for (const CodeWords& known : Known) {
        if (known.code == code) {
            put(out, known.words);
            return;
        }
    }
    // Reached only by codes missing from the table, so 152 never gets here. Code 155 comes out as
    // device error 5; the test keeps the subtraction from going below zero.
    if (code >= FirstDeviceCode) {
        put(out, "failure of the device, device error ");
        putNumber(out, static_cast<std::uint64_t>(code - FirstDeviceCode));
    } else {
        put(out, "file error");
    }
}

}  // namespace vfejt
