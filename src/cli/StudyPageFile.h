#pragma once
// -html: the study view of the source, written to its file.

#include <cstdint>
#include <span>

#include "analysis/FileAnalysis.h"
#include "cli/Options.h"
#include "plan/ListingPlan.h"

namespace cli {

// Writes the page of the load file's bytes to options.htmlName, which the
// caller has claimed. Returns false, after the message, when it was not
// written.
bool WriteStudyPage(const Options& options, const char* sourceName, std::span<const uint8_t> file,
                    const plan::ListingPlan& plan, const analysis::FileAnalysis& analysis);

}  // namespace cli
