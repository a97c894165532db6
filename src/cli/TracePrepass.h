#pragma once
// What -trace does before the first line is listed: the hints file is read,
// the whole source is traced, the listing is planned, and -infoout written.

#include <cstdint>
#include <span>

#include "cli/Options.h"
#include "file/FileId.h"
#include "trace/HintsFile.h"
#include "trace/ListingPlan.h"

// Reads the file of -info. Returns 0, after its message, when the run must
// stop.
int ReadTraceHints(const Options& options, trace::Hints& hints);

// Plans the listing of the load file's bytes and writes the -infoout file
// (outputFailed is set, after the message, when it cannot be written).
// Returns 0, after the message, when a hint names an address the file does
// not load.
int PlanTracedListing(const Options& options, const char* sourceName, const FileId& sourceId,
                      std::span<const uint8_t> file, const trace::Hints& hints, trace::ListingPlan& plan,
                      bool& outputFailed);
