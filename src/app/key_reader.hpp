#pragma once

#include <cstdint>

#include "app/key_decoder.hpp"
#include "app/screen_writer.hpp"
#include "app/terminal_port.hpp"

namespace vigenere {

// Keys from the terminal: bytes already received decide first, and only an
// incomplete sequence waits, briefly, for the rest of it.
struct KeyReader {
    KeyDecoder decoder;
    bool hasPending = false;  // a byte that ended a sequence and must be looked at afresh
    std::uint8_t pending = 0;
};

struct KeyRead {
    // `resumed` and `resized` pass on the terminal's notice; a sequence begun
    // before it goes on with the next read.
    enum class Status : std::uint8_t { key, breakKey, lost, resumed, resized };
    Status status;
    Key key;
};

// `drawn` (if given) is output not yet written: it is written, and emptied,
// before the reader has to wait for the terminal, so that keys received
// together are echoed in one write and none waits for a later key.
KeyRead readKey(TerminalPort& terminal, KeyReader& reader, OutputBuffer* drawn = nullptr);

}  // namespace vigenere
