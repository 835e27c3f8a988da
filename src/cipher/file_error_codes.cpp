/*
 * Turns the errno of a failed file call into one of eight result codes, and supplies the words for
 * that code and for the operation that failed. The operation changes the code only for EIO;
 * otherwise it affects just the wording.
 */
#include "cipher/file_error_codes.hpp"

#include <array>
#include <cerrno>

namespace vigenere {

ResultCode fileErrorCode(FileOperation operation, int systemError) {
    switch (systemError) {
        case ENOENT:
            return FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return PathNotFound;
        // The limit of the process and that of the whole system are reported alike.
        case EMFILE:
        case ENFILE:
            return NoHandleFree;
        case EACCES:
        case EPERM:
        case EISDIR:
            return AccessDenied;
        case EBADF:
            return InvalidHandle;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return DriveNotReady;
        case EIO:
            // The device's read fault; outside a read the same error is a general failure.
            return operation == FileOperation::read ? ReadFault : GeneralFailure;
        // Any errno not listed ends here, even 0, so a call to this function always yields a
        // failure code.
        default:
            return GeneralFailure;
    }
}

namespace {

struct CodeWords {
    ResultCode code;
    std::string_view words;
};

// A code added to fileErrorCode needs its entry here, or it is reported with the fallback words
// "file error".
constexpr std::array<CodeWords, 8> Words = {{
    {FileNotFound, "file not found"},
    {PathNotFound, "path not found"},
    {NoHandleFree, "no file handle free"},
    {AccessDenied, "access denied"},
    {InvalidHandle, "invalid handle"},
    {DriveNotReady, "drive not ready"},
    {ReadFault, "read fault"},
    {GeneralFailure, "general failure"},
}};

}  // namespace

std::string_view fileErrorWords(ResultCode code) {
    for (const CodeWords& each : Words) {
        if (each.code == code) {
            return each.words;
        }
    }
    return "file error";
}

std::string_view fileOperationWords(FileOperation operation, bool notRegularFile) {
    switch (operation) {
        case FileOperation::open:
            return notRegularFile ? " (when opening it: it is not a regular file)"
                                  : " (when opening it)";
        case FileOperation::read:
            // Leaves the switch for the return below, which thus also covers a value outside the
            // enumeration.
            break;
        case FileOperation::close:
            return " (when closing it)";
    }
    return " (when reading it)";
}

}  // namespace vigenere
