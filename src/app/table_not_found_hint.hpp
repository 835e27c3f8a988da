#pragma once

namespace vigenere {

// One line on standard error for a user who started the program where no
// vtabla.dat is: the table is read from the current folder, and the installed
// tabula recta is there to be copied.
void writeTableNotFoundHint();

}  // namespace vigenere
