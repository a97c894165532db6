#pragma once
// What the command line asks for: the switches, parsed once. The run of a
// file keeps its own state; the options stay as parsed.

#include <cstdint>
#include <vector>

#include "listing/AtariSymbols.h"
#include "listing/Syntax.h"

namespace cli {

// The exit status of -strict: a file has a load warning, or a loader fails on it.
inline constexpr int strictStatus = 3;

struct Options {
  bool disassemble = false;
  // -d itself and -trace itself were given: -xa, -xasm, -trace, -info and
  // -infoout turn the listing on too, and a conflict names the switch typed.
  bool disassembleTyped = false;
  bool traceTyped = false;
  bool silent = false;
  bool split = false;  // also write each loaded block to a file of its own
  bool dumps = false;  // write the symbol include file
  uint32_t allowedSymbols = listing::symDefaultGroups;
  uint32_t disallowedSymbols = 0;
  listing::SyntaxMode syntax = listing::SyntaxMode::Plain;
  uint16_t gapLength = 0;
  const char* compareFirst = nullptr;  // -compare A B: no report, the two loads compared
  const char* compareSecond = nullptr;
  bool fingerprint = false;  // -fingerprint: the load fingerprint instead of the report
  bool allDiffs = false;     // -alldiffs: -compare tells every differing byte
  // A whole collection: one line (or JSON object) per file, load warnings,
  // files checked in parallel.
  bool batch = false;
  bool json = false;
  bool lint = false;
  bool strict = false;  // -strict: a load warning or a failing loader gives its own exit status
  uint32_t jobs = 0;  // 0: one a core
  bool trace = false;                 // list code and data apart, with labels
  const char* infoName = nullptr;     // the hints file to read (-info)
  const char* infoOutName = nullptr;  // the hints file to write (-infoout)
  const char* extractDir = nullptr;   // -extract: where the files on disk images are written
  bool checksums = false;             // -checksums: -json without the load fingerprint and the repair check
  const char* htmlName = nullptr;     // -html: the study view's page, of the traced listing
  bool nulSeparated = false;          // -0: the names on standard input end in NUL
  std::vector<const char*> labelsNames;  // -labels: symbol files whose names the listing takes, in order
  const char* labelsOutName = nullptr;   // -labelsout: the listing's names, as a debugger's label file

  // The symbol groups named: the allowed ones, less the disallowed.
  uint32_t SymbolMask() const { return allowedSymbols & ~disallowedSymbols; }
};

// The first given, in this order, of the switches that write a listing or
// files: -xa, -xasm, -d, -trace, -info, -infoout, -labels, -labelsout, -split,
// -dumps, -html. Null when
// none was given. A run that writes nothing but its own report refuses it.
const char* WritingSwitch(const Options& options);

}  // namespace cli
