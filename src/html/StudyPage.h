#pragma once
// The study view of one load file (-html): one self-contained HTML page with
// a summary of the file and its load, a memory map, the table of segments, the
// traced listing with its labels as anchors and its operands as links, the
// table of labels with their cross-references, and the hints that -infoout
// would write. No network, no script: styles inline, readable as it is.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "trace/ListingPlan.h"

namespace html {

struct PageSource {
  std::string_view name;  // the file name as given, shown escaped
  std::span<const uint8_t> file;
  // The traced listing's plan of the file, built with what the trace found.
  const trace::ListingPlan& plan;
  uint32_t symbolMask = 0;  // the Atari names the listing uses
  uint16_t gapLength = 0;   // -gaps, for the merges the report tells
};

std::string StudyPage(const PageSource& source);

}  // namespace html
