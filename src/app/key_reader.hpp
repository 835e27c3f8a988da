#pragma once

#include <cstdint>

#include "app/key_decoder.hpp"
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

KeyRead readKey(TerminalPort& terminal, KeyReader& reader);

}  // namespace vigenere
