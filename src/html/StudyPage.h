#pragma once
// The study view of one load file (-html): one self-contained HTML page with
// a summary of the file and its load, a memory map, the table of segments, the
// traced listing with its labels as anchors and its operands as links, the
// table of labels with their cross-references, and the hints that -infoout
// would write. No network, no script: styles inline, readable as it is.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/FileAnalysis.h"
#include "plan/ListingPlan.h"

namespace html {

struct PageSource {
  std::string_view name;  // the file name as given, shown escaped
  std::span<const uint8_t> file;
  // The traced listing's plan of the file, built with what the trace found.
  const plan::ListingPlan& plan;
  // The file's analysis, with the repair's plan (for the merges the report
  // tells) and the load fingerprint where the build makes one.
  const analysis::FileAnalysis& analysis;
  uint32_t symbolMask = 0;  // the Atari names the listing uses
};

// Takes the next part of the page; returns false when it cannot, and the
// page stops there.
using PagePart = std::function<bool(std::string_view part)>;

// The page in parts, in order, each at most a few MiB. Returns false when put
// refused one.
bool StudyPage(const PageSource& source, const PagePart& put);

}  // namespace html
