#include "app/terminal_charset.hpp"

namespace vigenere {

namespace {

// Written once at start, before any output or input, and only read after.
SingleByteCharset chosen{};
bool singleByteChosen = false;

}  // namespace

const SingleByteCharset* singleByteTerminalCharset() {
    return singleByteChosen ? &chosen : nullptr;
}

void useSingleByteCharset(const SingleByteCharset& charset) {
    chosen = charset;
    singleByteChosen = true;
}

void useUtf8Charset() { singleByteChosen = false; }

}  // namespace vigenere
