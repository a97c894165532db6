#pragma once
// -batch and -json: a report line or JSON object per file of a collection,
// checked in parallel, and an exit status for scripts.

#include <string>
#include <vector>

namespace batch {

// Exit statuses of a collection run.
inline constexpr int batchAllSound = 0;
inline constexpr int batchCommandLineError = 1;
inline constexpr int batchSomeFaulty = 2;      // a file has a fault or is no load file
inline constexpr int batchSomeUnreadable = -1;  // a named file or directory could not be read (255)

// Checks the sources (files or directories) that the command line named,
// or, with -batch and none named, the names on standard input; the switches
// come from runSettings.
int RunBatch(std::vector<std::string> sources);

}  // namespace batch
