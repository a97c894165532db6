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
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "xex/AddressSet.h"
#include "xex/LoadScan.h"
#include "xex/LoadWalk.h"

namespace xex {

using Memory = std::array<uint8_t, memorySize>;

struct LoadEvent {
  EventKind kind = EventKind::InitCall;
  std::size_t segment = 0;  // index in LoadScan::segments of the segment it ends or is part of
  uint16_t first = 0;       // InitCall: the init address; HardwareStore: the first register
  uint16_t last = 0;        // HardwareStore: the last register stored
  std::vector<uint8_t> bytes;  // HardwareStore: the bytes stored, in order
  // A later segment gives an address another value or loads it for the first
  // time: the memory the event sees is not the memory at the end.
  bool changedAfter = false;
};

struct Load {
  LoadScan scan;
  std::vector<LoadEvent> events;         // in the order the loader meets them
  Memory memory{};                       // at the end
  AddressSet loaded;                     // addresses some segment stored at the end
  std::optional<uint16_t> runAddress;    // the word at RUNAD when a segment stored a byte of it
                                         // (at the end; a byte never stored reads as 0)
};

// Loads a file in the model, up to the fault that ends its reading, and keeps
// its segments, its events and the memory at the end (LoadWalk keeps only the
// memory as it goes).
Load LoadInModel(std::span<const uint8_t> file, ScanRules rules = {});

// Steps through a file's load event by event, with the memory each event
// sees: the load again, for the few who need more than the memory at the end.
class LoadReplay {
 public:
  // The file must outlive the replay.
  explicit LoadReplay(std::span<const uint8_t> file, ScanRules rules = {});
  // Moves to the next event; false after the last one, with the final memory.
  bool Next();
  const WalkEvent* Event() const;  // nullptr before the first Next and after the last
  const Memory& CurrentMemory() const { return *memory; }
  const AddressSet& CurrentLoaded() const { return walk.LoadedAddresses(); }

 private:
  std::unique_ptr<Memory> memory;  // all 0 at first: the walk stores into it
  LoadWalk walk;
  bool started = false;
};

}  // namespace xex
