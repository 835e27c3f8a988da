/*
 * Turns an errno value into a Hungarian phrase with the error's symbolic name in brackets, ready
 * to end a message line.
 */
#include "app/terminal_failure_reason.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vigenere {

namespace {

std::string_view describe(int error) {
    switch (error) {
        case EMFILE:
        case ENFILE:
            return "túl sok a megnyitott fájl";
        case EACCES:
        case EPERM:
            return "nincs hozzá jogosultság";
        case EIO:
            return "bemeneti/kimeneti hiba";
        case ENOMEM:
            return "nincs elég memória";
        default:
            return "váratlan hiba";
    }
}

}  // namespace

std::string_view terminalFailureReason(int error) {
    // Static, so the returned view outlives the call; the next call overwrites its text.
    static std::array<char, 128> text{};
    const char* name = strerrorname_np(error);
    std::string_view described = describe(error);
    int length =
        std::snprintf(text.data(), text.size(), "%.*s (%s).\n", static_cast<int>(described.size()),
                      described.data(), name != nullptr ? name : "?");
    std::size_t used = length > 0 ? static_cast<std::size_t>(length) : 0;
    // snprintf returns the length the full text needs, not what it stored: from 128 up, the view
    // is cut to the 127 characters before the terminating null.
    return {text.data(), used < text.size() ? used : text.size() - 1};
}

}  // namespace vigenere
