/*
 * Turns a system error number into the program's code by one switch; the operation matters for EIO
 * alone.
 */
#include "cipher/file_error_codes.hpp"

#include <cerrno>

namespace vigenere {

ResultCode fileErrorCode(FileOperation operation, int systemError) {
    switch (systemError) {
        case ENOENT:
            return FileNotFound;
        // A missing directory in the path yields ENOENT, so it reports 2, not 3.
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return PathNotFound;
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
        // Any unlisted number ends here, even 0, so call this only after a failure.
        default:
            return GeneralFailure;
    }
}

}  // namespace vigenere
