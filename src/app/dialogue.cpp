#include "app/dialogue.hpp"

#include "app/check_locations.hpp"
#include "app/console.hpp"
#include "app/dialogue_texts.hpp"
#include "app/exit_status.hpp"
#include "app/process_signals.hpp"
#include "app/runtime_error_stop.hpp"
#include "app/table_not_found_hint.hpp"
#include "cipher/encode_text.hpp"
#include "cipher/file_error_codes.hpp"
#include "cipher/load_substitution_table.hpp"
#include "cipher/normalize_plaintext.hpp"
#include "cipher/substitution_table.hpp"
#include "text/short_text.hpp"
#include "text/upcase_ascii.hpp"

namespace vigenere {

namespace {

// All state of the run, zero-filled before the first step: table cells 0x00,
// texts empty.
struct ProgramStorage {
    SubstitutionTable table;
    ShortText plaintext;
    ShortText key;
    ShortText ciphertext;
};

ProgramStorage storage;

void stopOnLoadFailure(ResultCode code, LoadCheckSite site) {
    bool tableNotFound = code == FileNotFound && site == LoadCheckSite::open;
    runtimeErrorStop(code, locationOf(site), tableNotFound ? writeTableNotFoundHint : nullptr);
}

ShortText readCheckedLine(Console& console, CheckLocation location) {
    LineRead read = readLine(console);
    checkResult(read.code, location);
    return read.line;
}

}  // namespace

void runDialogue(TerminalPort& terminal, FilePort& files) {
    // The console, and a cleared screen.
    Console console = openConsole(terminal);
    clearScreen(console);

    // The table, loaded before any prompt. While the file is read, the
    // interrupt signal ends the program at once.
    setInterruptEndsAtOnce(true);
    loadSubstitutionTable(storage.table, files, stopOnLoadFailure);
    setInterruptEndsAtOnce(false);

    // The plaintext and the key.
    checkResult(writeLine(console, PlaintextPrompt), CheckLocations::FirstPrompt);
    storage.plaintext = readCheckedLine(console, CheckLocations::PlaintextRead);
    checkResult(writeLine(console, KeyPrompt), CheckLocations::SecondPrompt);
    storage.key = readCheckedLine(console, CheckLocations::KeyRead);

    // The key upper-cased: only a to z change; the screen keeps it as typed.
    for (std::size_t i = 0; i < storage.key.length; ++i) {
        storage.key.bytes[i] = upcaseAscii(storage.key.bytes[i]);
    }

    // The normalized plaintext is shown, not kept.
    checkResult(writeLine(console, NormalizingAnnouncement), CheckLocations::Announcement);
    checkResult(writeLine(console, normalizePlaintext(storage.plaintext)),
                CheckLocations::NormalizedText);

    // The ciphertext is complete before its heading is written. A key
    // with no letter cannot encode a text that has some: say so rather than
    // show anything that could pass for a ciphertext.
    storage.ciphertext = encodeText(storage.plaintext, storage.key, storage.table);
    bool keyUnusable =
        storage.ciphertext.length == 0 && normalizePlaintext(storage.plaintext).length > 0;
    checkResult(writeLine(console, CiphertextHeading), CheckLocations::Heading);
    checkResult(writeLine(console, keyUnusable ? KeyWithoutLetters : storage.ciphertext),
                CheckLocations::Ciphertext);

    // The final line is read and discarded. Keys typed behind its Enter are
    // the shell's: none of them is taken from the terminal.
    terminal.stopReadingAhead();
    readCheckedLine(console, CheckLocations::FinalRead);
    endProcess(ExitStatus::Done);
}

}  // namespace vigenere
