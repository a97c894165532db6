#pragma once
// The runs that look at what load files load instead of reporting them
// (-compare, -fingerprint).

#include "cli/Options.h"

namespace cli {

// True when the switches asked for -compare or -fingerprint.
bool LoadQueryAsked(const Options& options);

// Runs -compare or -fingerprint once the switches are parsed; argv[1] up to
// argc - 1 are the file names. Returns 0 for the same load or a printed
// fingerprint, 2 when the loads differ, 1 when the switches or file names do
// not go together, -1 when a file cannot be read, is no load file, or only one
// of the two loads stops at a fault.
int RunLoadQuery(const Options& options, int argc, char** argv);

}  // namespace cli
