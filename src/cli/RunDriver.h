#pragma once

namespace cli {

// One run of the program over one source file, from the command line to the
// exit status. It may be called again in the same process: each run starts from
// the default settings and leaves no file open and no memory behind.

// Returns 1 when the switches stop the run or no file is named, -1 when the run
// cannot start or an output file could not be written (or the repaired file
// does not load the same as the source), else 0; -compare returns 2 for two
// files that do not load the same.
int RunTolvane(int argc, char** argv);

}  // namespace cli
