#include "analysis/RepairCheck.h"

#include "compare/LoadCompare.h"
#include "xex/LoadScan.h"

namespace analysis {

std::string RepairDifference(std::span<const uint8_t> source, std::span<const uint8_t> repaired, uint16_t gapLength) {
  // The repaired file is read as a loader reads it: a block of one repeated
  // byte that merging brought near its end is a block, not padding.
  constexpr xex::ScanRules asLoaded{.garbageFillEnds = false};
  xex::MemorySource bytes(repaired);
  xex::LoadReader reader(bytes, static_cast<uint32_t>(repaired.size()), asLoaded);
  while (reader.Next()) {
  }
  if (reader.LastFault().code != xex::FaultCode::None)
    return "the repaired file stops at " + xex::FaultLine(reader.LastFault());
  const compare::Comparison comparison = compare::CompareLoads(
      source, repaired,
      {.zeroFillInB = gapLength != 0, .readB = asLoaded, .nameA = "the source", .nameB = "the repaired file"});
  return comparison.Same() ? std::string() : comparison.told.front();
}

}  // namespace analysis
