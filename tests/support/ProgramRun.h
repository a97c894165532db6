#pragma once
// Runs the built Tolvane executable in a directory and collects what it did.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ProgramResult {
  int status = -1;  // exit status as the shell sees it; -1 when killed by a signal
  std::string out;  // standard output (both streams when merged)
  std::string err;
};

struct ProgramOptions {
  bool mergeStreams = false;    // standard error into the same pipe as standard output
  std::string stdoutPath = {}; // when set, standard output goes to this file (e.g. /dev/full)
  std::optional<mode_t> umask = {};  // when set, the run's file mode creation mask
  std::string input = {};       // standard input (empty: the test's own)
};

ProgramResult RunTolvane(const std::vector<std::string>& args, const std::string& directory,
                         const ProgramOptions& options = {});

// The banner that every run past the switch check prints on standard error.
inline const std::string banner = "Tolvane v2.71\n";
