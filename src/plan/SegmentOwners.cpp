/*
 * Keeps one owner for a page held whole and a block of 256 owners for a page that is shared,
 * switching between the two as segments are assigned.
 */
#include "plan/SegmentOwners.h"

#include <algorithm>

namespace plan {

SegmentOwners::SegmentOwners() {
  pages.fill(-1);
  blocks.fill(noBlock);
}

void SegmentOwners::Assign(uint32_t first, uint32_t last, int32_t segment) {
  for (uint32_t page = first >> pageBits; page <= last >> pageBits; ++page) {
    const uint32_t pageFirst = page << pageBits;
    const uint32_t from = std::max(first, pageFirst);
    const uint32_t to = std::min(last, pageFirst + pageMask);
    if (from == pageFirst && to == pageFirst + pageMask) {
      pages[page] = segment;
      continue;
    }
    if (pages[page] != mixed) {
      // A block left from an earlier mixed spell is used again, and refilled below because its
      // owners are out of date.
      if (blocks[page] == noBlock) {
        blocks[page] = static_cast<uint32_t>(owners.size());
        owners.resize(owners.size() + pageSize);
      }
      std::fill_n(owners.begin() + blocks[page], pageSize, pages[page]);
      pages[page] = mixed;
    }
    std::fill(owners.begin() + blocks[page] + (from - pageFirst), owners.begin() + blocks[page] + (to - pageFirst) + 1,
              segment);
  }
}

}  // namespace plan
