#pragma once
// The files a repair writes: the repaired load file from its plan, and the
// one-block load files of -split.

#include <cstdint>
#include <span>

#include "file/GenFile.h"
#include "repair/RepairPlan.h"
#include "xex/LoadScan.h"

namespace repair {

// The header word, then every block of the plan with the bytes that loading
// the file's segments up to the block's moment leaves in the address image.
// Returns false when memory for the image ran out; a failed write shows in dest.
bool WriteRepairedFile(CGenFile& dest, std::span<const uint8_t> file, const xex::LoadScan& scan,
                       const RepairPlan& plan);

// A load file of the one range first..last; bytes holds its bytes.
void WriteOneBlockFile(CGenFile& dest, uint16_t first, uint16_t last, const uint8_t* bytes);

}  // namespace repair
