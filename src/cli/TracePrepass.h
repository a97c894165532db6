#pragma once
// What -trace does before the first line is listed: the hints file is read,
// the whole source is traced, the listing is planned, and -infoout written.

#include "file/File.h"
#include "trace/HintsFile.h"
#include "trace/ListingPlan.h"

// Reads the file of -info. Returns 0, after its message, when the run must
// stop.
int ReadTraceHints(trace::Hints& hints);

// Reads the open source whole (and seeks back to its start), plans the listing
// and writes the -infoout file. Returns 0, after the message, when a hint
// names an address the file does not load.
int PlanTracedListing(CFile& source, const trace::Hints& hints, trace::ListingPlan& plan);
