/*
 * Passes the command line to run_program, whose result becomes the exit status.
 */
#include "main/program.hpp"

int main(int argc, char** argv) { return rc::run_program(argc, argv); }
