/*
 * Hands the process arguments to RunTolvane and returns its result as exit status.
 */
#include "cli/RunDriver.h"

int main(int argc, char** argv) { return RunTolvane(argc, argv); }
