#pragma once

#include <string_view>

#include "text/cp437.hpp"
#include "text/short_text.hpp"

namespace vigenere {

// The texts of the program, but for the report line of a runtime error stop,
// which formatRuntimeErrorReport builds around its digits.

// The lines of the dialogue, in code page 437.
inline constexpr ShortText PlaintextPrompt = cp437Text("Adja meg a kódolandó szöveget!");
inline constexpr ShortText KeyPrompt = cp437Text("Adja meg a kulcsszöveget!");
inline constexpr ShortText NormalizingAnnouncement = cp437Text("Nyílt szöveg átalakítása.");
inline constexpr ShortText CiphertextHeading = cp437Text("A kódolt szöveg:");
// In place of a ciphertext when the text has letters but the key has none.
inline constexpr ShortText KeyWithoutLetters =
    cp437Text("A kulcsszövegben nincs kódolásra használható karakter.");
// Where the break key ends a line or a write, before the line end.
inline constexpr ShortText BreakEcho = cp437Text("^C");

// The texts outside the dialogue, each a showableText: written in UTF-8, they
// go out in the charset of the locale, as the dialogue does
// (writeInTerminalCharset).

// The lines of an ending before the dialogue, on standard error. Each ends
// with status 1.
inline constexpr std::string_view NoTerminalMessage = showableText(
    "vigenere: nincs használható terminál: a párbeszéd a /dev/tty eszközön fut, "
    "és az most nem érhető el.\n");
inline constexpr std::string_view TerminalInUseMessage = showableText(
    "vigenere: a terminál foglalt: ezen a terminálon már fut egy vigenere, "
    "és egy terminálon egyszerre csak egy párbeszéd futhat.\n");
// Followed by the reason, as failureReason words it from these.
inline constexpr std::string_view TerminalFailureMessage =
    showableText("vigenere: a /dev/tty nem használható: ");
inline constexpr std::string_view TooManyOpenFilesReason =
    showableText("túl sok a megnyitott fájl");
inline constexpr std::string_view NoPermissionReason = showableText("nincs hozzá jogosultság");
inline constexpr std::string_view InputOutputErrorReason = showableText("bemeneti/kimeneti hiba");
inline constexpr std::string_view OutOfMemoryReason = showableText("nincs elég memória");
inline constexpr std::string_view NoSpaceReason = showableText("nincs több hely az eszközön");
inline constexpr std::string_view ReaderGoneReason = showableText("az olvasója már nem olvas");
inline constexpr std::string_view UnexpectedErrorReason = showableText("váratlan hiba");

// The answers to arguments, on standard output (--help, around the path of the
// installed table) and standard error (an argument the program does not take,
// around the argument as the tools quote a name).
inline constexpr std::string_view HelpBeforeTablePath = showableText(
    "Használat: vigenere\n"
    "           vigenere --help | --version\n"
    "\n"
    "Egy sor szöveget kódol egy kulccsal, egy 26-szor 26-os helyettesítő tábla\n"
    "szerint. A táblát indításkor az aktuális mappa vtabla.dat fájljából olvassa;\n"
    "a párbeszéd magyar nyelvű, és a terminálon (/dev/tty) fut.\n"
    "\n"
    "  --help     kiírja ezt a súgót\n"
    "  --version  kiírja a program verziószámát\n"
    "\n"
    "A telepített tabula recta: ");
inline constexpr std::string_view HelpAfterTablePath = showableText(
    "\n"
    "Másolja oda, ahol a programot futtatja. Bővebben: man vigenere\n");
inline constexpr std::string_view WrongArgumentMessage =
    showableText("vigenere: nem várt argumentum: ");
// Followed by the reason, as failureReason words it.
inline constexpr std::string_view AnswerNotWrittenMessage =
    showableText("vigenere: a választ nem sikerült kiírni a szabványos kimenetre: ");
inline constexpr std::string_view WrongArgumentAdvice =
    showableText(" (a program argumentum nélkül fut; súgó: vigenere --help)\n");

// After the report line of a table not found, on standard error, followed by
// the path of the installed table.
inline constexpr std::string_view TableNotFoundHint = showableText(
    "vigenere: a vtabla.dat fájlt az aktuális mappából olvassa; a telepített tabula recta: ");

}  // namespace vigenere
