#pragma once
// The ranges that the plain traced listing lists, in its order: each
// segment's pieces as the loader hands them over (the bytes after INITAD
// before the part that ends with it), less those that hold only the loader's
// vectors, which the listing shows as report lines and no bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "xex/LoadScan.h"

namespace html {

struct ListedRange {
  std::size_t segment = 0;
  uint16_t first = 0;
  uint16_t last = 0;
};

std::vector<ListedRange> ListedRanges(std::span<const xex::Segment> segments);

}  // namespace html
