#pragma once
// What a load does, in short: the init calls, the run address and which of
// them land in loaded memory, and the PORTB stores. It is what LoadInModel
// tells of the same file, without the memory changes at every event that
// comparing two loads needs: it costs about what the scan does, so that the
// checks of whole collections can read it of every file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "xex/LoadScan.h"

namespace xex {

struct InitCall {
  uint16_t address = 0;
  std::size_t segment = 0;  // after which the loader calls it
  bool loaded = false;      // a segment up to this one stored that address
};

struct LoadSummary {
  std::vector<InitCall> initCalls;
  std::optional<uint16_t> runAddress;  // when a segment stored a byte of RUNAD
  bool runLoaded = false;              // a segment stored the run address
  std::vector<std::size_t> portbStores;  // the segments that store into PORTB, in order
};

// As the loader model loads: $0000-$0000 loads nothing, and neither the
// hardware registers nor the vectors RUNAD and INITAD are memory.
LoadSummary SummarizeLoad(const LoadScan& scan, std::span<const uint8_t> file);

}  // namespace xex
