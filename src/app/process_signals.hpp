#pragma once

#include <termios.h>

namespace vigenere {

// Everything a signal handler may touch lives behind these functions: a few
// flags and the terminal settings found when the console opened. Handlers do
// only what is safe in a handler: set a flag, or restore the terminal and
// then end or stop the process.

// Installed before anything is shown. From then on the termination signals
// (SIGTERM, SIGHUP, SIGQUIT) end the program with 255, the terminal restored;
// SIGTSTP restores the terminal and stops the process where it is; every
// other signal that would end the process restores the terminal first and
// then takes its default action.
// They run on a stack of their own, and whatever the parent blocked or
// ignored of what the program relies on is put back.
void installProcessSignals();

// Makes the pipe behind signalWakeFd(); done once the terminal is open, so
// that a shortage of descriptors falls on the pipe, which the program can do
// without, rather than on the terminal.
void openSignalWake();

// While set (from the start and while a file is read) the interrupt signal is
// the operating system's interrupt request: it throws away the keys typed
// ahead and ends the program at once with 255. While clear it is the break
// key: it only sets the break request.
void setInterruptEndsAtOnce(bool atOnce);

bool breakRequested();
void clearBreakRequest();

// Every flag a handler sets is also announced by a byte on this descriptor
// (the read end of a pipe), so a wait for a key that watches it cannot miss a
// signal that came between the last look at the flags and the wait.
int signalWakeFd();
void drainSignalWakes();

// Set when the process runs again after a stop (SIGCONT): whoever had the
// terminal meanwhile may have changed its mode, and raw mode must be set again.
bool takeContinueNotice();

// Set when the process runs again after a stop of its own (SIGTSTP), which
// gave the terminal back first: the shell has written to the screen meanwhile,
// and the line being typed is no longer where the console left it.
bool takeResumeNotice();

// Set when the window changes its size (SIGWINCH): a terminal that reflows
// its rows has moved the line being typed, one that does not has cut it.
bool takeResizeNotice();
// Whether that notice is set, left as it is.
bool resizeNoticePending();

// The settings to restore on every ending, from the moment raw mode is set.
void rememberTerminal(int fd, const termios& original);
// Called just before raw mode is set: from then until a stop gives the
// terminal back, the terminal's mode is the program's to restore.
void holdTerminalMode();
// Puts the remembered settings back while the mode is held and the program's
// group is the terminal's foreground group, and does nothing otherwise;
// safe in a handler and to call twice.
void restoreTerminal();

// Restores the terminal and ends the process without unwinding.
[[noreturn]] void endProcess(int status);

}  // namespace vigenere
