#pragma once
// A load followed event by event, as a DOS 2-style loader makes it (see
// LoadModel.h for the model), keeping only the memory: what a fingerprint or
// a comparison of two files needs, at a cost that does not grow with the
// file's segments or events.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "xex/AddressSet.h"
#include "xex/LoadScan.h"

namespace xex {

inline constexpr std::size_t memorySize = 0x10000;

enum class EventKind : uint8_t { InitCall, HardwareStore };

// An event as the walk meets it; its bytes lie in the file.
struct WalkEvent {
  EventKind kind = EventKind::InitCall;
  std::size_t segment = 0;  // index, in file order, of the segment it ends or is part of
  uint32_t offset = 0;      // the file offset of that segment's words
  uint32_t dataOffset = 0;  // HardwareStore: the file offset of its first byte
  uint16_t first = 0;       // InitCall: the init address; HardwareStore: the first register
  uint16_t last = 0;        // HardwareStore: the last register stored
  std::span<const uint8_t> bytes;  // HardwareStore: the bytes stored, in order
};

// Consecutive addresses that were loaded for the first time or took another
// value since the event before; their bytes are in the memory.
struct ChangedRun {
  uint16_t first;
  uint16_t last;
};

// Whether the walk keeps, for every address, the file offset of the byte
// stored there last.
enum class StoreOrigins : bool { Forget, Keep };

class LoadWalk {
 public:
  // The file must outlive the walk. Given memory (memorySize bytes, all 0),
  // the walk stores into it, so that at the end it is the final memory, 0
  // where nothing was stored; else into memory of its own.
  explicit LoadWalk(std::span<const uint8_t> file, ScanRules rules = {},
                    StoreOrigins origins = StoreOrigins::Forget, uint8_t* memory = nullptr);
  LoadWalk(const LoadWalk&) = delete;
  LoadWalk& operator=(const LoadWalk&) = delete;

  // Loads up to the next event: true there, false at the end of the load,
  // with the changes after the last event. Later calls change nothing.
  bool Next();

  // The changes that led to the event reached (or to the end), in ascending
  // address order, each run as long as it goes.
  std::span<const ChangedRun> Changes() const { return runs; }
  // The event reached; nullptr at the end.
  const WalkEvent* Event() const { return atEnd ? nullptr : &event; }
  // The memory the event sees (at the end: the final memory): the addresses
  // some segment stored, and their bytes (0 where none did).
  bool Loaded(uint16_t address) const { return loaded.Test(address); }
  const AddressSet& LoadedAddresses() const { return loaded; }
  uint8_t Byte(uint16_t address) const { return Loaded(address) ? memory[address] : 0; }
  std::span<const uint8_t> Bytes(const ChangedRun& run) const {
    return {memory + run.first, std::size_t{run.last} - run.first + 1};
  }
  // With StoreOrigins::Keep: the file offset of the byte last stored at a
  // loaded address, as far as the load has gone.
  uint32_t StoredFrom(uint16_t address) const { return origins[address]; }

  // Known at the end.
  const Fault& EndFault() const { return reader.LastFault(); }
  std::size_t SegmentsRead() const { return reader.SegmentsRead(); }
  // The word at RUNAD when a segment stored a byte of it (a byte never stored reads as 0).
  std::optional<uint16_t> RunAddress() const;
  // The file offset of the words of the last segment that stored a byte of RUNAD.
  uint32_t RunVectorOffset() const { return runVectorOffset; }

 private:
  struct Range {
    uint32_t first;
    uint32_t end;
  };

  bool StoreUpToEvent();
  uint16_t VectorWord(uint16_t vector) const;
  void Store(uint32_t first, uint32_t end, const uint8_t* bytes);
  void RecordChanges();
  void RecordWord(uint32_t index);
  void AddRun(uint32_t first, uint32_t end);

  MemorySource source;
  LoadReader reader;
  // The segment being stored: its bytes, and the next address to store.
  bool inSegment = false;
  std::span<const uint8_t> data;
  uint32_t nextAddress = 0;
  uint32_t segmentEnd = 0;

  WalkEvent event;
  bool atEnd = false;
  std::vector<ChangedRun> runs;

  // The memory as stored so far; where loaded is set and the word was
  // stored since the last event, atEvent holds the value at the last event
  // (kept at the word's first store since). Neither is cleared here, which
  // would cost more than the walk of a small file: only bytes that were
  // stored are read.
  std::unique_ptr<uint8_t[]> ownMemory;  // when none is given
  uint8_t* memory;
  std::unique_ptr<uint8_t[]> atEvent;
  std::unique_ptr<uint32_t[]> origins;               // with StoreOrigins::Keep
  AddressSet loaded;  // at the last event
  // Stored since the last event: the first ranges, and the same as a set,
  // over its words lowWord..highWord.
  std::vector<Range> ranges;
  AddressSet touched;
  uint32_t lowWord = 0;
  uint32_t highWord = 0;

  std::array<uint8_t, 4> vectorBytes{};  // RUNAD, INITAD
  bool runStored = false;
  uint32_t runVectorOffset = 0;
};

}  // namespace xex
