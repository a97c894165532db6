#pragma once
// The command line: switches begin with '-' or '/', everything else is a file
// name. Switches take effect at once, in command-line order. An argument that
// begins with '/', is no switch and names an existing file or directory is a
// file name, and "--" makes every argument after it a file name.

#include <cstdint>

#include "cli/Options.h"

// Sets the fields of options and moves the file names to slots 1 and
// up of argv, leaving argc at 1 plus their number. Returns 0 when the run must
// stop (an unknown switch, a missing or unusable -gaps value, -help).
int ParseSwitches(int& argc, char** argv, Options& options);

// Prints heading (when given) and the switch list; returns 0.
int PrintUsage(const char* heading);

// The heading shown with the switch list.
inline constexpr const char* usageHeading =
    "Tolvane v" TOLVANE_VERSION "\n"
    "Atari executable checker/decompiler.\n"
    "\n"
    "Usage:  Tolvane [options] sourcefile [destfile]";

// The parser's cursor, exposed for its unit tests.
int NextArg();
int NextArgIsValue();
int ReadHexValue(int& value);
// The value of -jobs: a decimal count from 1 to 1024.
int ReadJobCount(uint32_t& jobs);

// For a switch that takes a file name: the next argument as it stands, whatever
// its first character. Returns 0, with a message, when there is none.
int NextArgAsName(const char*& name);
