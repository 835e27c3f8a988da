#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/terminal_port.hpp"

namespace vigenere::testing {

// A scripted terminal: the reads it answers are queued in advance, everything
// written is kept, and the width is whatever the test sets.
//
// When the script runs out, a brief wait times out (no more bytes are coming)
// and a blocking read reports the terminal as lost, so that a test whose script
// lacks its Enter ends instead of hanging; `ranDry` tells it happened.
class FakeTerminal final : public vigenere::TerminalPort {
  public:
    // Each byte arrives as the answer to one read.
    FakeTerminal& type(std::string_view bytes) {
        for (char c : bytes) {
            reads.push_back({ByteRead::Status::byte, static_cast<std::uint8_t>(c)});
        }
        return *this;
    }
    // The wait for the rest of an incomplete key sequence runs out here.
    FakeTerminal& pause() { return push(ByteRead::Status::timedOut); }
    FakeTerminal& pressBreak() { return push(ByteRead::Status::breakKey); }
    FakeTerminal& loseTerminal() { return push(ByteRead::Status::lost); }

    // Everything written so far, in order, as one string.
    std::string output() const {
        std::string all;
        for (const std::string& piece : writes) {
            all += piece;
        }
        return all;
    }

    ByteRead readByte(ReadWait wait) override {
        waits.push_back(wait);
        if (reads.empty()) {
            if (wait == ReadWait::briefly) {
                return {ByteRead::Status::timedOut, 0};
            }
            ranDry = true;
            return {ByteRead::Status::lost, 0};
        }
        ByteRead next = reads.front();
        reads.pop_front();
        return next;
    }

    bool write(std::string_view bytes) override {
        if (failWrites) {
            return false;
        }
        writes.emplace_back(bytes);
        return true;
    }

    int screenWidth() override { return width; }
    bool breakRequested() override { return breakFlag; }

    void discardTypedAhead() override {
        reads.clear();
        ++discards;
    }

    std::deque<ByteRead> reads;
    std::vector<ReadWait> waits;      // the wait asked for by each read, in order
    std::vector<std::string> writes;  // one entry per write call
    int width = 80;
    bool breakFlag = false;
    bool failWrites = false;
    bool ranDry = false;
    int discards = 0;

  private:
    FakeTerminal& push(ByteRead::Status status) {
        reads.push_back({status, 0});
        return *this;
    }
};

}  // namespace vigenere::testing
