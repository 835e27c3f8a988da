#pragma once

// How the program ends, as its exit status. A runtime error stop is not here:
// its status is the error code it reports.
namespace vigenere::ExitStatus {

inline constexpr int Done = 0;        // the final Enter
inline constexpr int NoTerminal = 1;  // no terminal to hold the dialogue
// --help and --version answered; an argument the program does not take.
inline constexpr int Answered = 0;
inline constexpr int WrongArgument = 2;
inline constexpr int AnswerNotWritten = 2;  // as the tools end when their output fails
// The break key, the interrupt while the table is read, a termination signal.
inline constexpr int Interrupted = 255;
inline constexpr int TerminalLost = 255;

}  // namespace vigenere::ExitStatus
