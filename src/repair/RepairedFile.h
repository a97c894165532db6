#pragma once
// The files a repair writes: the repaired load file, a group of blocks at a
// time as the file is loaded, and the one-block load files of -split.

#include <cstdint>
#include <span>

#include "file/GenFile.h"
#include "repair/RepairPlan.h"

namespace repair {

// Writes those of the blocks whose moment is `loaded` segments, in their
// order, with their bytes from image, the 64 KiB address space as loading that
// many segments leaves it. The repaired file is the header word, then every
// block of the plan written so.
void WriteBlocksAt(file::CGenFile& dest, std::span<const Block> blocks, std::size_t loaded, const uint8_t* image);

// A load file of the one range first..last, with its bytes from image.
void WriteOneBlockFile(file::CGenFile& dest, uint16_t first, uint16_t last, const uint8_t* image);

}  // namespace repair
