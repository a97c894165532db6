#pragma once
// One run of the program over one source file, from the command line to the
// exit status. It may be called again in the same process: each run starts from
// the default settings and leaves no file open and no memory behind.

// Returns 1 when the switches stop the run or no file is named, -1 when the run
// cannot start or an output file could not be written, else 0.
int RunTolvane(int argc, char** argv);
