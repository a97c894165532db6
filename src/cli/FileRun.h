#pragma once
// The run of one source file: its report, its listing, the repaired file and
// the block files, all from one reading of the file.

#include "cli/Options.h"
#include "plan/HintsFile.h"

namespace cli {

// sourceName is the file to report; destName, when not null, receives the
// repaired file. Returns 1 when a hint does not fit the file, -1 when the run
// cannot start or an output file could not be written (or the repaired file
// does not load the same as the source), else 0.
int RunFile(const Options& options, const char* sourceName, const char* destName, const plan::Hints& hints);

}  // namespace cli
