#pragma once

namespace vigenere {

// Takes the terminal's charset from the locale (LC_ALL, LC_CTYPE, LANG, as
// setlocale resolves them): UTF-8, or a single-byte charset through its
// tables. The C and POSIX locales and charsets iconv does not know count as
// UTF-8. A locale name that says UTF-8 is taken at its word, without the cost
// of loading the locale.
void adoptLocaleCharset();

}  // namespace vigenere
