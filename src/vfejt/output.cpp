/*
 * Collects output in a buffer and writes it to the descriptor when room runs out or on flush.
 * Text, numbers and file names alike pass through put, which drains as often as a long text needs.
 * After a failed write, drain only discards, so a caller can go on without checking each step.
 */
#include "vfejt/output.hpp"

#include <array>
#include <cmath>

#include "posix/write_all.hpp"
#include "text/buffered_bytes.hpp"
#include "text/shell_quoted_name.hpp"

namespace vfejt {

void drain(Output& out) {
    if (out.error == 0 && out.size > 0) {
        out.error =
            vigenere::writeAllOrErrorNumber(out.fd, std::string_view(out.buffer.data(), out.size));
    }
    // Done after a failure too: putByte stores at this index right after draining and would
    // otherwise write past the buffer.
    out.size = 0;
}

Output::Output(int descriptor, std::size_t capacity) : fd(descriptor), buffer(capacity) {}

void put(Output& out, std::string_view text) {
    while (!vigenere::fillBuffer(out.buffer, out.size, text)) {
        drain(out);
    }
}

void putNumber(Output& out, std::uint64_t value) {
    put(out, vigenere::decimalDigitsOf(value).view());
}

void putDecimal(Output& out, double value, int decimals) {
    if (!std::isfinite(value)) {
        put(out, "0");
        return;
    }
    double scale = std::pow(10.0, decimals);
    double scaled = std::round(std::fabs(value) * scale);
    // Tests the rounded value, so -0.004 with two decimals prints as 0.00 without a sign.
    if (value < 0 && scaled > 0) {
        put(out, "-");
    }
    auto whole = static_cast<std::uint64_t>(scaled / scale);
    auto fraction = static_cast<std::uint64_t>(scaled - static_cast<double>(whole) * scale);
    putNumber(out, whole);
    if (decimals > 0) {
        put(out, ".");
        std::array<char, 20> digits{};
        // Filled from the right to keep leading zeros: 3.05 with two decimals leaves a fraction of
        // 5, printed as 05.
        for (int i = decimals - 1; i >= 0; --i) {
            digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        put(out, std::string_view(digits.data(), static_cast<std::size_t>(decimals)));
    }
}

void putFileName(Output& out, std::string_view name) {
    vigenere::putShellQuotedName(name, [&out](std::string_view piece) { put(out, piece); });
}

bool flush(Output& out) {
    drain(out);
    return out.error == 0;
}

}  // namespace vfejt
