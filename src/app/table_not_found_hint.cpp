#include "app/table_not_found_hint.hpp"

#include <unistd.h>

#include "app/charset_text.hpp"
#include "app/dialogue_texts.hpp"
#include "app/installed_table.hpp"
#include "posix/write_all.hpp"

namespace vigenere {

void writeTableNotFoundHint() {
    // Nothing is checked: the hint comes with a stop that has already been reported.
    writeInTerminalCharset(STDERR_FILENO, TableNotFoundHint);
    writeAll(STDERR_FILENO, installedTablePath().view());
    writeAll(STDERR_FILENO, "\n");
}

}  // namespace vigenere
