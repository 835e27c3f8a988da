#pragma once

#include <string_view>

#include "text/result_code.hpp"

namespace vigenere {

// System error numbers become the codes the program reports, in the numbering
// of the DOS file services: 2 not found, 3 path not found, 4 no handle free,
// 5 access denied, 6 invalid handle, 150 + n for a failure of the device.
enum class FileOperation { open, read, close };

ResultCode fileErrorCode(FileOperation operation, int systemError);

inline constexpr ResultCode FileNotFound = 2;
inline constexpr ResultCode PathNotFound = 3;
inline constexpr ResultCode NoHandleFree = 4;
inline constexpr ResultCode AccessDenied = 5;
inline constexpr ResultCode InvalidHandle = 6;
inline constexpr ResultCode DriveNotReady = 152;
inline constexpr ResultCode ReadFault = 161;
inline constexpr ResultCode GeneralFailure = 162;

// What a code means, in the words of those services: "file not found".
// These eight are every code fileErrorCode gives.
std::string_view fileErrorWords(ResultCode code);

// Where it failed, for the end of a message: " (when opening it)". At the
// open, a name that is no regular file is said to be one: every such name
// gets the code of a denied access, whose words alone would mislead.
std::string_view fileOperationWords(FileOperation operation, bool notRegularFile = false);

}  // namespace vigenere
