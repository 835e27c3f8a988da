#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cipher/file_port.hpp"

namespace vigenere::testing {

// A file held in memory, served in reads of at most `readLimit` bytes, with a
// failure that can be injected into any one operation.
class FakeFilePort final : public FilePort {
public:
    std::string content;
    std::size_t readLimit = 128;
    std::optional<ResultCode> openFailure;
    bool openRefusedAsNoRegularFile = false;
    std::optional<ResultCode> closeFailure;
    // Fails the n-th read (counting from 1) with the given code.
    std::size_t failingRead = 0;
    ResultCode readFailure = 0;

    std::vector<std::size_t> readSizes;  // what each read asked for
    std::size_t readsAfterEnd = 0;
    bool closed = false;

    FileOpen openForReading(std::string_view name) override {
        openedName = std::string(name);
        ++opens;
        if (openFailure) {
            return {*openFailure, -1, openRefusedAsNoRegularFile};
        }
        return {Success, 7};
    }

    FileRead read(FileHandle, std::span<std::uint8_t> into) override {
        readSizes.push_back(into.size());
        if (failingRead == readSizes.size()) {
            return {readFailure, 0};
        }
        if (offset == content.size()) {
            ++readsAfterEnd;
        }
        std::size_t count = std::min({into.size(), readLimit, content.size() - offset});
        for (std::size_t i = 0; i < count; ++i) {
            into[i] = static_cast<std::uint8_t>(content[offset + i]);
        }
        offset += count;
        return {Success, count};
    }

    ResultCode close(FileHandle) override {
        closed = true;
        return closeFailure.value_or(Success);
    }

    std::string openedName;
    int opens = 0;

    // How far into the content the reads have got.
    std::size_t bytesServed() const { return offset; }

private:
    std::size_t offset = 0;
};

}  // namespace vigenere::testing
