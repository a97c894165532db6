#pragma once
// Whether the repaired load file would differ from the file: it is the same
// exactly when the repair merges, cuts and moves nothing.

#include <cstdint>

#include "xex/LoadScan.h"

namespace batch {

// For a file that is a load file; gapLength as -gaps gives it.
bool RepairedDiffers(const xex::LoadScan& scan, uint16_t gapLength);

}  // namespace batch
