#pragma once
// An end-to-end case: Tolvane run in a fresh directory holding the input files,
// with its exact standard output, standard error, exit status and the files
// left in the directory.

#include <map>
#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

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

// The bytes of examples/NAME in the source tree.
Bytes ExampleBytes(const std::string& name);

// Runs Tolvane on one load file named "in.xex" and returns what it printed.
ProgramResult RunOnFile(const Bytes& file, const std::vector<std::string>& switches);

// A listing of one load file, in a table of cases.
struct ListingCase {
  const char* title;
  Bytes file;
  std::vector<std::string> switches;
  std::string out;  // after the name line
};

// Runs the case on "in.xex": standard output is the name line (a comment in
// assembler source) and then out, standard error the banner, status 0.
void CheckListing(const ListingCase& expected);

// In dir, which holds the load file fileName: in each syntax, the hints that
// -trace -infoout writes give, read back with -info, the same listing.
void ExpectHintsReadBack(const TempDir& dir, const std::string& fileName);

// The bytes that a plain listing's lines show, in order: each line that holds
// bytes begins with its address, two blanks and the bytes.
Bytes ListedBytes(const std::string& listing);

// The segments' data of a load file without the vectors, which the Run and
// Init lines show.
Bytes DataBytes(const Bytes& file);
