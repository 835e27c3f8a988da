#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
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
            script_.push_back({{ByteRead::Status::byte, static_cast<std::uint8_t>(c)}, {}});
        }
        return *this;
    }
    // The wait for the rest of an incomplete key sequence runs out here.
    FakeTerminal& pause() { return push(ByteRead::Status::timedOut); }
    FakeTerminal& pressBreak() { return push(ByteRead::Status::breakKey); }
    FakeTerminal& loseTerminal() { return push(ByteRead::Status::lost); }
    // The program was stopped, the shell had the screen, and it runs again.
    FakeTerminal& resume() { return push(ByteRead::Status::resumed); }
    // The screen takes this width before the next scripted read is answered,
    // and the notice of it has not come yet.
    FakeTerminal& resize(int columns) {
        script_.push_back({{ByteRead::Status::byte, 0}, columns});
        return *this;
    }
    // The window takes this width, and the next read tells of it.
    FakeTerminal& resizeWindow(int columns) {
        resize(columns);
        return push(ByteRead::Status::resized);
    }

    // Scripted reads not yet answered (resizes not counted).
    std::size_t pendingReads() const {
        return static_cast<std::size_t>(
            std::ranges::count_if(script_, [](const Scripted& step) { return !step.resize; }));
    }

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
        while (!script_.empty() && script_.front().resize) {
            width = *script_.front().resize;
            script_.pop_front();
        }
        if (script_.empty()) {
            if (wait == ReadWait::briefly) {
                return {ByteRead::Status::timedOut, 0};
            }
            ranDry = true;
            return {ByteRead::Status::lost, 0};
        }
        ByteRead next = script_.front().read;
        script_.pop_front();
        return next;
    }

    bool write(std::string_view bytes) override {
        if (failWrites) {
            return false;
        }
        writes.emplace_back(bytes);
        mirror(bytes);
        return true;
    }

    int screenWidth() override { return width; }
    int screenRows() override { return rows; }
    // Only where a test says so: by default every key is written on its own.
    bool inputPending() override {
        return typedAhead && !script_.empty() &&
               script_.front().read.status == ByteRead::Status::byte && !script_.front().resize;
    }
    bool breakPending() override { return breakFlag; }

    // Typed-ahead input is thrown away; later resizes still happen.
    void discardTypedAhead() override {
        std::erase_if(script_, [](const Scripted& step) { return !step.resize; });
        ++discards;
        mirror(DiscardMark);
    }

    void stopReadingAhead() override { mirror(ReadAheadEndMark); }

    // For a test whose process ends inside the code under test: every write,
    // every discard as DiscardMark and the end of reading ahead as
    // ReadAheadEndMark also go to this descriptor at once.
    int mirrorFd = -1;
    static constexpr std::string_view DiscardMark = "<discarded>";
    static constexpr std::string_view ReadAheadEndMark = "<one byte a read>";

    std::vector<ReadWait> waits;      // the wait asked for by each read, in order
    std::vector<std::string> writes;  // one entry per write call
    int width = 80;
    int rows = 25;
    bool typedAhead = false;  // the scripted bytes count as received already
    bool breakFlag = false;
    bool failWrites = false;
    bool ranDry = false;
    int discards = 0;

private:
    struct Scripted {
        ByteRead read;
        std::optional<int> resize;  // set: not a read, a change of width
    };

    void mirror(std::string_view bytes) const {
        if (mirrorFd >= 0 && ::write(mirrorFd, bytes.data(), bytes.size()) < 0) {
            std::abort();
        }
    }

    FakeTerminal& push(ByteRead::Status status) {
        script_.push_back({{status, 0}, {}});
        return *this;
    }

    std::deque<Scripted> script_;
};

}  // namespace vigenere::testing
