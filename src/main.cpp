/*
 * Hands over the arguments first, then runs the program without them.
 */
#include "app/program_arguments.hpp"
#include "app/run_program.hpp"

int main(int argc, char** argv) {
    vigenere::answerProgramArguments(argc, argv);
    vigenere::runProgram();
}
