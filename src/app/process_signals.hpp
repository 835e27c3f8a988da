#pragma once

#include <termios.h>

namespace vigenere {

// Everything a signal handler may touch lives behind these functions: a few
// flags and the terminal settings found when the console opened. Handlers
// only set a flag, or restore the terminal and end the process.

// Installed before anything is shown. From then on the termination signals
// (SIGTERM, SIGHUP, SIGQUIT) end the program with 255, the terminal restored;
// a crash signal restores the terminal and takes its default action.
void installProcessSignals();

// While set (from the start and while a file is read) the interrupt signal is
// the operating system's interrupt request: it ends the program at once with
// 255. While clear it is the break key: it only sets the break request.
void setInterruptEndsAtOnce(bool atOnce);

bool breakRequested();
void clearBreakRequest();

// Every flag a handler sets is also announced by a byte on this descriptor
// (the read end of a pipe), so a wait for a key that watches it cannot miss a
// signal that came between the last look at the flags and the wait.
int signalWakeFd();
void drainSignalWakes();

// SIGTSTP and SIGCONT from outside only leave a notice here; the terminal
// code acts on it when its wait for a key ends.
bool takeStopRequest();
bool takeContinueNotice();
// Restores the terminal and stops the process until SIGCONT.
void stopProcessHere();

// The settings to restore on every ending, from the moment raw mode is set.
void rememberTerminal(int fd, const termios& original);
// Puts the remembered settings back; safe in a handler and to call twice.
void restoreTerminal();

// Restores the terminal and ends the process without unwinding.
[[noreturn]] void endProcess(int status);

}  // namespace vigenere
