#pragma once
// The ranges loaded since the last flush, merged where they adjoin or overlap
// (or, with -gaps, follow a block after a short gap). They are the content of
// the repaired load file; the bytes stay in the address image until written.

#include <cstddef>
#include <cstdint>

#include "file/GenFile.h"

// The bytes in first..last: 1 to $10000.
inline int32_t RangeLength(uint16_t first, uint16_t last) { return int32_t{last} - first + 1; }

struct BlockRange {
  BlockRange* next;
  uint16_t first;
  uint16_t last;
};

// GTIA, POKEY, PIA and ANTIC: a store there acts at once.
constexpr uint16_t hardwareFirst = 0xD000;
constexpr uint16_t hardwareLast = 0xD7FF;

// A list of up to this many blocks is searched by walking it; a longer one
// through an index over the address space.
constexpr std::size_t walkedBlockLimit = 8;

// Adds a loaded range, first <= last; with -split also writes it to a load file
// of its own.
void AddBlock(uint16_t first, uint16_t last);

// Writes every block to dest when a destination is open, and empties the list.
void WriteBlocks(CGenFile& dest);

// Writes and empties the list as WriteBlocks does, with the block that took the
// latest range, the init vector, last: the loader calls the init routine as soon
// as the segment that stores it is loaded, so the rest of its group goes first.
void WriteInitGroup(CGenFile& dest);
