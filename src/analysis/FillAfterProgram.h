#pragma once
// Fill after a complete program: transfer and disk tools pad a file to a
// sector with $00, $1A or $FF bytes, which the reader takes for a broken
// segment. The file is faulty all the same, but what it loads is whole.

#include <cstdint>
#include <span>

#include "xex/LoadScan.h"

namespace analysis {

struct Fill {
  bool intact = false;  // a fault in fill alone, after at least one segment that loads
  uint32_t length = 0;  // the bytes after the last segment read whole
};

Fill ReadFill(const xex::LoadScan& scan, std::span<const uint8_t> file);

}  // namespace analysis
