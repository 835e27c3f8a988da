#include "app/locale_charset.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/charset_tables.hpp"
#include "app/terminal_charset.hpp"

namespace vigenere {

namespace {

// The locale name that decides LC_CTYPE, in setlocale's order of precedence.
std::string_view ctypeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool namesUtf8(std::string_view codeset) {
    return equalsIgnoringCase(codeset, "UTF-8") || equalsIgnoringCase(codeset, "utf8");
}

// Whether the name alone settles it: the C and POSIX locales, and a name
// whose codeset part (language_TERRITORY.codeset@modifier) says UTF-8.
bool nameMeansUtf8(std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") {
        return true;
    }
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    // remove_prefix and remove_suffix, not substr: nothing here may throw,
    // which would bring the C++ runtime library into the program.
    name.remove_prefix(dot + 1);
    std::size_t modifier = name.find('@');
    if (modifier != std::string_view::npos) {
        name.remove_suffix(name.size() - modifier);
    }
    return namesUtf8(name);
}

}  // namespace

void adoptLocaleCharset() {
    useUtf8Charset();
    if (nameMeansUtf8(ctypeLocaleName())) {
        return;
    }
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        return;  // a locale that is not installed: the C locale, so UTF-8
    }
    const char* codeset = nl_langinfo(CODESET);
    // ANSI_X3.4-1968 is the C locale's ASCII; a charset of several bytes per
    // character that is not UTF-8 has no single-byte tables.
    if (!namesUtf8(codeset) && std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && MB_CUR_MAX == 1) {
        if (std::optional<SingleByteCharset> charset = singleByteCharsetNamed(codeset)) {
            useSingleByteCharset(*charset);
        }
    }
    // Nothing else in the program depends on the locale: it runs on in the C one.
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace vigenere
