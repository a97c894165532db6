/*
 * Hands the command line to RunTolvane and returns its result as exit status.
 */
#include "cli/RunDriver.h"

int main(int argc, char** argv) { return cli::RunTolvane(argc, argv); }
