#pragma once

#include "text/result_code.hpp"
#include "vtabla/table_file_access.hpp"
#include "vtabla/writer.hpp"

namespace vtabla {

// "code 2: file not found", with the code the program itself would stop with.
void putCodeInWords(Writer& out, vigenere::ResultCode code);

// "vtabla: FILE: cannot be read: code 2: file not found (when opening it)" and
// a line end.
void putUnreadable(Writer& out, std::string_view fileName, const FileFailure& failure);

}  // namespace vtabla
