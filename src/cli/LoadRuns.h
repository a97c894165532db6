#pragma once
// The runs that look at what load files load instead of reporting them
// (-compare, -fingerprint), and the check that a repaired file loads the same
// as its source.

#include <cstdint>
#include <span>

#include "cli/Options.h"

// True when the switches asked for -compare or -fingerprint.
bool LoadQueryAsked(const Options& options);

// Runs -compare or -fingerprint once the switches are parsed; argv[1] up to
// argc - 1 are the file names. Returns 0 for the same load or a printed
// fingerprint, 2 when the loads differ, 1 when the switches or file names do
// not go together, -1 when a file cannot be read, is no load file, or only one
// of the two loads stops at a fault.
int RunLoadQuery(const Options& options, int argc, char** argv);

// After the repaired file has been written and closed: reads it back, loads it
// and the source in the model and compares them. Returns false after telling
// the first difference on standard error, else true (also when the
// destination cannot be read back, as a device cannot).
bool CheckRepairedFile(std::span<const uint8_t> sourceBytes, const char* destName, uint16_t gapLength);
