#pragma once
// What a DOS 2-style loader does with a load file: the segments are stored in
// file order into a 64 KiB memory; the loader calls INITAD after every segment
// that stored a byte of it; stores into the hardware registers act at once;
// at the end the program starts at RUNAD if a segment loaded it.
//
// What the model leaves out: no code runs (an init routine's effects on memory
// are unknown, so the memory after a call is the memory before it), no bank is
// switched (PORTB stores are recorded as hardware stores, nothing more), and
// the vectors are not memory: RUNAD is the run address alone, since the
// repaired file writes the run vector last, and INITAD is the address of each
// init call (the word the segments stored there, as the report shows it; a
// byte no segment stored reads as 0). $0000-$0000 segments load nothing and
// $D000-$D7FF is not memory: a store there is an event of its own.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "xex/LoadScan.h"
#include "xex/LoadWalk.h"

namespace xex {

using Memory = std::array<uint8_t, memorySize>;
using LoadedSet = std::bitset<memorySize>;

// Sets first..last (first <= last < memorySize): a few addresses one by one,
// many through a mask shifted into place, which takes a pass over the set's
// words whatever the range.
inline void SetRange(LoadedSet& set, uint32_t first, uint32_t last) {
  constexpr uint32_t fewest = 4096;
  const uint32_t count = last - first + 1;
  if (count < fewest) {
    for (uint32_t address = first; address <= last; ++address) set[address] = true;
    return;
  }
  LoadedSet range;
  range.set();
  range >>= memorySize - count;
  range <<= first;
  set |= range;
}

// Consecutive addresses that took new values, or were loaded for the first
// time: their bytes are Load::changedBytes from offset on.
struct MemoryChange {
  uint16_t first;
  uint16_t last;
  std::size_t offset;
};

struct LoadEvent {
  EventKind kind = EventKind::InitCall;
  std::size_t segment = 0;  // index in LoadScan::segments of the segment it ends or is part of
  uint16_t first = 0;       // InitCall: the init address; HardwareStore: the first register
  uint16_t last = 0;        // HardwareStore: the last register stored
  std::vector<uint8_t> bytes;  // HardwareStore: the bytes stored, in order
  // The memory the event sees is the result of changes[0 .. changesBefore).
  std::size_t changesBefore = 0;
};

struct Load {
  LoadScan scan;
  // Between two events (and after the last), the changes in ascending address
  // order, each address once, only where the value or the loaded state changed,
  // each run as long as it goes: so two loads that see the same memory at
  // every event have equal lists.
  std::vector<MemoryChange> changes;
  std::vector<uint8_t> changedBytes;
  std::vector<LoadEvent> events;         // in the order the loader meets them
  Memory memory{};                       // at the end
  LoadedSet loaded;                      // addresses some segment stored at the end
  std::optional<uint16_t> runAddress;    // the word at RUNAD when a segment stored a byte of it
                                         // (at the end; a byte never stored reads as 0)
};

// Loads a file in the model, up to the fault that ends its reading, and keeps
// all of it (LoadWalk keeps only the memory).
Load LoadInModel(std::span<const uint8_t> file, ScanRules rules = {});

// Steps through a load's events with the memory each one sees.
class LoadReplay {
 public:
  explicit LoadReplay(const Load& load);
  // Moves to the next event; false after the last one, with the final memory.
  bool Next();
  const LoadEvent* Event() const;  // nullptr before the first Next and after the last
  const Memory& CurrentMemory() const;
  const LoadedSet& CurrentLoaded() const;

 private:
  const Load& load;
  std::size_t nextEvent = 0;
  std::size_t changesApplied = 0;
  Memory memory{};
  LoadedSet loaded;
};

}  // namespace xex
