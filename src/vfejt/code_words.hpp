#pragma once

#include "text/result_code.hpp"
#include "vfejt/output.hpp"

namespace vfejt {

// "code 2: file not found": the code the program itself would stop with, in words.
void putCodeInWords(Output& out, vigenere::ResultCode code);

}  // namespace vfejt
