#pragma once
// What -trace does before the first line is listed: the hints file is read,
// the whole source is traced and the listing planned; what the trace found is
// written for -infoout.

#include <cstdint>
#include <span>

#include "cli/Options.h"
#include "trace/HintsFile.h"
#include "trace/ListingPlan.h"

// Reads the file of -info. Returns 0, after its message, when the run must
// stop.
int ReadTraceHints(const Options& options, trace::Hints& hints);

// Plans the listing of the load file's bytes, with what the trace found kept
// for -infoout and -html. Returns 0, after the message, when a hint names an
// address the file does not load.
int PlanTracedListing(const Options& options, std::span<const uint8_t> file, const trace::Hints& hints,
                      trace::ListingPlan& plan);

// Writes what the trace of the source found to the hints file of that name,
// which the caller has claimed. Returns false, after the message, when the
// file could not be written.
bool WriteFoundHints(const char* name, const char* sourceName, const trace::ListingPlan& plan);
