#pragma once
// -batch and -json: a report line or JSON object per file of a collection,
// checked in parallel, printed as they come in order, and an exit status for
// scripts.

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Exit statuses of a collection run.
inline constexpr int batchAllSound = 0;
inline constexpr int batchCommandLineError = 1;
inline constexpr int batchSomeFaulty = 2;      // a file has a fault or is no load file
inline constexpr int batchSomeUnreadable = -1;  // a named file or directory could not be read (255)
// With -strict, when no file is faulty: a file has a load warning or a failing loader.
inline constexpr int batchSomeWarnedOrFailing = 3;

struct BatchOptions {
  bool batch = false;  // -batch: the summary line, names on standard input
  bool json = false;
  bool lint = false;
  bool strict = false;  // -strict: batchSomeWarnedOrFailing
  uint32_t jobs = 0;   // files checked at a time; 0: one a core
  uint16_t gapLength = 0;
  const char* extractDir = nullptr;  // -extract: where the files on disk images are written
  bool checksums = false;            // -checksums: no load fingerprint or repair check in the JSON
  bool nulSeparated = false;         // -0: the names on standard input end in NUL, never at a line end
};

// Checks the sources (files or directories) that the command line named,
// or, with -batch and none named, the names on standard input.
int RunBatch(std::vector<std::string> sources, const BatchOptions& options);

}  // namespace cli
