#pragma once
// The hints files of -trace: the file of -info and the symbol files of
// -labels, read before the trace, and that of -infoout, written with what the
// trace found.

#include <cstdint>
#include <span>

#include "cli/Options.h"
#include "plan/HintsFile.h"
#include "plan/ListingPlan.h"

namespace cli {

// Reads the file of -info, then the names of the symbol files of -labels.
// Returns 0, after its message, when the run must stop.
int ReadTraceHints(const Options& options, plan::Hints& hints);

// Adds the names of the symbol files of -labels to hints, as the listing takes
// them: the earlier name of an address wins, in a safe form where it must
// (see plan::AddSymbolNames). Returns 0, after its message, when a file cannot
// be read or is no symbol file.
int ReadSymbolFiles(const Options& options, plan::NameTest systemName, plan::Hints& hints);

// An error of the hints file's items, or of a hint the file does not bear
// out, as "NAME:LINE: what is wrong".
void ReportHintError(const char* name, const plan::HintError& error);

// Writes what the trace of the source found to the hints file of that name,
// which the caller has claimed. Returns false, after the message, when the
// file could not be written.
bool WriteFoundHints(const char* name, const char* sourceName, const plan::ListingPlan& plan);

// Writes the listing's names to the label file of that name (-labelsout),
// which the caller has claimed. Returns false, after the message, when the
// file could not be written.
bool WriteLabelFile(const char* name, const plan::ListingPlan& plan);

}  // namespace cli
