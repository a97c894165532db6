#pragma once
// The check of a repaired file: it must load what its source loads.

#include <cstdint>
#include <span>
#include <string>

namespace analysis {

// How the repaired file's load differs from its source's, the first
// difference told; empty when they load the same. The source is compared as
// far as it loads: the repair holds what came before its fault. With a gap
// length (-gaps) the repair loads the gaps it fills.
std::string RepairDifference(std::span<const uint8_t> source, std::span<const uint8_t> repaired, uint16_t gapLength);

}  // namespace analysis
