#pragma once
// Tolvane's XA listing put through the real assembler: the source must
// assemble with xa -M and give back the load file it was made from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ExternalTool.h"
#include "support/LoadFileBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

struct XaRoundTrip {
  ProgramResult listing;   // Tolvane -xa -dumps; its standard output is the source
  CommandResult assembly;  // xa -M -o back.xex out.s
  Bytes back;              // the file xa wrote
};

// In dir, which holds the load file fileName: writes Tolvane's listing of it
// (with the extra switches) to out.s, system.inc beside it, and assembles it.
XaRoundTrip AssembleListing(const TempDir& dir, const std::string& fileName, const std::vector<std::string>& switches);

// A segment that holds a vector and other bytes is split in the listing, so
// its file comes back only as the same load.
enum class BackFile { SameBytes, SameLoad };

// The listing reports a sound file, xa takes it, and the file comes back.
void ExpectRoundTrip(const Bytes& original, const XaRoundTrip& trip, BackFile expected);

// Byte for byte, naming the first difference rather than printing both files.
::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual);
