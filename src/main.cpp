/*
 * Runs the program and ends with status 0 once runProgram returns.
 */
#include "app/run_program.hpp"

int main() { vigenere::runProgram(); }
