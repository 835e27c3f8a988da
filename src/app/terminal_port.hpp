#pragma once

#include <cstdint>
#include <string_view>

namespace vigenere {

// The seam between the console and the terminal: read a key byte, write bytes,
// ask the size, stop reading ahead. The line editor, the screen writer and the
// dialogue work only through it, so tests drive them with a scripted terminal;
// TtyTerminal is the real one.

enum class ReadWait {
    untilKey,  // block until a byte comes
    briefly,   // give up after the wait of an incomplete key sequence
};

struct ByteRead {
    enum class Status : std::uint8_t {
        byte,      // `byte` holds the next input byte
        timedOut,  // a brief wait passed with no byte
        breakKey,  // the break key was pressed; a byte the same read brought is dropped
        lost,      // the terminal is gone (end of file or a failed read)
        resumed,   // running again after a stop that gave the terminal to the shell
        resized,   // the window changed its size
    };
    Status status;
    std::uint8_t byte;
};

class TerminalPort {
public:
    virtual ByteRead readByte(ReadWait wait) = 0;
    // All bytes in one piece; false when the terminal is gone.
    virtual bool write(std::string_view bytes) = 0;
    // Columns of the screen now; a resize shows from the next call on.
    virtual int screenWidth() = 0;
    // Rows of the screen now, 0 when the terminal does not say.
    virtual int screenRows() = 0;
    // Whether bytes already received wait to be read: the next read answers at once.
    virtual bool inputPending() = 0;
    // Whether the break key has been pressed: asked after a write, where no read reports it.
    virtual bool breakPending() = 0;
    // Throws away the keys typed ahead and not yet read.
    virtual void discardTypedAhead() = 0;
    // From now on each read takes one byte from the terminal: what is typed
    // after the last line the program reads stays there for whoever reads next.
    virtual void stopReadingAhead() = 0;

protected:
    TerminalPort() = default;
    TerminalPort(const TerminalPort&) = default;
    TerminalPort& operator=(const TerminalPort&) = default;
    ~TerminalPort() = default;
};

}  // namespace vigenere
