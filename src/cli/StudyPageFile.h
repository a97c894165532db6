#pragma once
// -html: the study view of the source, written to its file with the refusals
// of every output file.

#include <cstdint>
#include <span>

#include "analysis/FileAnalysis.h"
#include "cli/Options.h"
#include "file/FileId.h"
#include "trace/ListingPlan.h"

// Writes the page of the load file's bytes to options.htmlName, never over
// the source, the destination or the -infoout file. Returns false, after the
// message, when it was refused or not written.
bool WriteStudyPage(const Options& options, const char* sourceName, const FileId& sourceId, const FileId& destId,
                    std::span<const uint8_t> file, const trace::ListingPlan& plan,
                    const analysis::FileAnalysis& analysis);
