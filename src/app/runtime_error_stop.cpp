/*
 * Ends the process on a runtime error: the report is built in a fixed buffer, without allocation,
 * and written once the terminal has been given back its remembered settings.
 */
#include "app/runtime_error_stop.hpp"

#include <unistd.h>

#include "app/process_signals.hpp"
#include "posix/write_all.hpp"
#include "text/hex_digits.hpp"

namespace vigenere {

namespace {

// There is no bounds check: the whole report takes 33 of the line's 40 bytes, so longer wording
// must fit in the 7 left.
void append(ReportLine& line, std::string_view text) {
    for (char c : text) {
        line.bytes[line.size++] = c;
    }
}

void appendHex4(ReportLine& line, std::uint16_t value) {
    // Goes from the highest four bits down and keeps leading zeros: 0x0010 gives 0010.
    for (int shift = 12; shift >= 0; shift -= 4) {
        line.bytes[line.size++] = HexDigits[(value >> shift) & 0xF];
    }
}

}  // namespace

ReportLine formatRuntimeErrorReport(ResultCode code, CheckLocation location) {
    ReportLine line;
    append(line, "Runtime error ");
    // Code 2 gives 002; three digits hold codes up to 999.
    line.bytes[line.size++] = static_cast<char>('0' + code / 100);
    line.bytes[line.size++] = static_cast<char>('0' + code / 10 % 10);
    line.bytes[line.size++] = static_cast<char>('0' + code % 10);
    append(line, " at ");
    appendHex4(line, location.segment);
    append(line, ":");
    appendHex4(line, location.offset);
    append(line, ".\r\n");
    return line;
}

void runtimeErrorStop(ResultCode code, CheckLocation location, void (*note)()) {
    restoreTerminal();
    ReportLine line = formatRuntimeErrorReport(code, location);
    // Nothing is checked here: the stop has no failure of its own.
    writeAll(STDOUT_FILENO, line.view());
    if (note != nullptr) {
        note();
    }
    _exit(code);
}

}  // namespace vigenere
