#pragma once
// The memory as it is once the whole file is loaded: the segment that loads
// each address last, how often it is loaded, and its bytes; and the segment
// that holds each init call's code when the loader calls it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "xex/LoadModel.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace html {

struct FinalMemory {
  // The segments are the scan's of file, each read whole.
  FinalMemory(std::span<const xex::Segment> segments, std::span<const uint8_t> file);

  bool Loaded(uint16_t address) const { return owner[address] >= 0; }

  std::vector<int32_t> owner;           // the segment that loads the address last, or -1
  std::vector<uint8_t> loads;           // how many segments load it, counted up to 2
  std::unique_ptr<xex::Memory> memory;  // the bytes, 0 where nothing is loaded
};

// The segment that loads each call's address last before the call, or -1:
// in one pass over the segments, so that a file of millions of init calls is
// listed in its time.
std::vector<int32_t> InitCallHolders(std::span<const xex::Segment> segments, std::span<const xex::InitCall> calls);

}  // namespace html
