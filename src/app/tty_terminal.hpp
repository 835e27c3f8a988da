#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/terminal_port.hpp"

namespace vigenere {

// The controlling terminal, /dev/tty, in raw mode. Thin on purpose: every
// decision about keys and the screen is made above the TerminalPort seam.
class TtyTerminal final : public TerminalPort {
public:
    TtyTerminal() = default;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    struct Opening {
        enum class Result : std::uint8_t {
            opened,
            noTerminal,  // no controlling terminal, or none the program may use now
            inUse,       // another instance holds this terminal
            failed,      // there is a terminal, but it failed with `error`
        };
        Result result;
        int error;
    };

    // Opens the terminal and switches it to raw mode without flushing its
    // input. Unless it is opened, nothing of the terminal has changed.
    Opening open();

    ByteRead readByte(ReadWait wait) override;
    bool write(std::string_view bytes) override;
    int screenWidth() override;
    int screenRows() override;
    bool inputPending() override { return inputNext_ != inputEnd_; }
    bool breakPending() override;
    void discardTypedAhead() override;
    void stopReadingAhead() override { readAhead_ = false; }

private:
    enum class InputWait : std::uint8_t { ready, timedOut, signalled, failed };

    bool applyRawMode();
    // After a stop (a continue notice): whoever had the terminal meanwhile may
    // have changed its mode, and the window its size. Sets raw mode again and
    // asks the width anew; done before every read and every write.
    void renewAfterContinue();
    // Waits for input, at most timeoutMs (no limit when negative), or until a
    // signal has set a flag.
    InputWait waitForInput(int timeoutMs);

    int fd_ = -1;
    termios raw_{};
    // The width as last asked, renewed after every resize and every stop.
    int width_ = 0;
    bool widthStale_ = true;
    std::array<std::uint8_t, 256> input_{};
    std::size_t inputNext_ = 0;
    std::size_t inputEnd_ = 0;
    bool readAhead_ = true;
};

}  // namespace vigenere
