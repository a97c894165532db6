#pragma once
// An end-to-end case: Tolvane run in a fresh directory holding the input files,
// with its exact standard output, standard error, exit status and the files
// left in the directory.

#include <map>
#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "support/ProgramRun.h"

struct RunCase {
  std::vector<std::string> args = {};
  std::map<std::string, Bytes> inputs = {};
  std::string out = {};
  std::string err = {};
  int status = 0;
  // Files the run creates; every input is expected to be left unchanged.
  std::map<std::string, Bytes> created = {};
};

// Runs the case and checks all of it.
void CheckRun(const RunCase& expected);

// Runs Tolvane on one load file named "in.xex" and returns what it printed.
ProgramResult RunOnFile(const Bytes& file, const std::vector<std::string>& switches);
