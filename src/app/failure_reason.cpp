/*
 * Turns an errno value into one line of text: a reason shared by related codes, or a general one,
 * then the symbolic name in brackets.
 */
#include "app/failure_reason.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/dialogue_texts.hpp"

namespace vigenere {

namespace {

std::string_view describe(int error) {
    switch (error) {
        case EMFILE:
        case ENFILE:
            return TooManyOpenFilesReason;
        case EACCES:
        case EPERM:
            return NoPermissionReason;
        case EIO:
            return InputOutputErrorReason;
        case ENOMEM:
            return OutOfMemoryReason;
        case ENOSPC:
            return NoSpaceReason;
        case EPIPE:
            return ReaderGoneReason;
        default:
            return UnexpectedErrorReason;
    }
}

}  // namespace

std::string_view failureReason(int error) {
    // The returned view points into this one buffer, so the next call overwrites the text.
    static std::array<char, 128> text{};
    const char* name = strerrorname_np(error);
    std::string_view described = describe(error);
    int length =
        std::snprintf(text.data(), text.size(), "%.*s (%s).\n", static_cast<int>(described.size()),
                      described.data(), name != nullptr ? name : "?");
    std::size_t used = length > 0 ? static_cast<std::size_t>(length) : 0;
    // snprintf returns the length the whole text needs, so a longer one is cut to the 127
    // characters before the null.
    return {text.data(), used < text.size() ? used : text.size() - 1};
}

}  // namespace vigenere
