#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vfejt/output.hpp"
#include "vfejt/utf8_letters.hpp"

namespace vfejt {

// What takes the text of the inputs, one file after another.
class TextSink {
public:
    virtual void take(Utf8Letters& text, std::span<const std::uint8_t> bytes) = 0;
    // `openLine`: the file ended inside a line (without a final line feed).
    virtual void endFile(bool openLine) = 0;
    // True once nothing more is worth reading (the output has failed).
    virtual bool stopped() const = 0;
    // The input is a person at a terminal and waits for more: what there is
    // to show should be shown now.
    virtual void showSoFar() {}

protected:
    TextSink() = default;
    TextSink(const TextSink&) = default;
    TextSink& operator=(const TextSink&) = default;
    ~TextSink() = default;
};

inline constexpr int StatusDone = 0;
inline constexpr int StatusMalformed = 1;  // also: a table that cannot decode
inline constexpr int StatusTrouble = 2;    // the command line, a file or the output

// Feeds every named file to the sink, in blocks, and standard input for "-"
// or when no file is named. A file that cannot be read is reported and
// skipped (status 2); one with malformed UTF-8 is reported once, at its first
// fault, and read on (status 1). The worst status comes back.
int readInputs(const std::vector<std::string_view>& files, TextSink& sink, Output& errors);

// "vfejt: standard output: cannot be written: No space left on device" when
// the output failed; then status 2, else `status`.
int finishOutput(Output& out, Output& errors, int status);

}  // namespace vfejt
