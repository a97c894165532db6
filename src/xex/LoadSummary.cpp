/*
 * Walks the scanned segments once in file order, growing a set of stored addresses and keeping the
 * latest vector bytes. An init call is tested against the memory loaded up to and including its
 * segment, the run address only after the last one. The scan must come from the same bytes as the
 * file, because segment offsets index it unchecked.
 */
#include "xex/LoadSummary.h"

#include <algorithm>
#include <array>

#include "xex/AddressSet.h"

namespace xex {
namespace {

// Adds first..end-1 less the vectors RUNAD and INITAD.
void AddMemory(AddressSet& loaded, uint32_t first, uint32_t end) {
  // Clipping around the registers leaves an empty range for a segment wholly on one side of them.
  if (first >= end) return;
  if (first < runVector) loaded.SetRange(first, std::min(end, uint32_t{runVector}) - 1);
  if (end > vectorsLast + 1u) loaded.SetRange(std::max(first, vectorsLast + 1u), end - 1);
}

uint16_t Word(const std::array<uint8_t, 2>& bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

LoadSummary SummarizeLoad(const LoadScan& scan, std::span<const uint8_t> file) {
  LoadSummary summary;
  AddressSet loaded;
  std::array<uint8_t, 2> initBytes{};
  std::array<uint8_t, 2> runBytes{};
  bool runStored = false;
  for (std::size_t index = 0; index < scan.segments.size(); ++index) {
    const Segment& segment = scan.segments[index];
    if (segment.IsPadding()) continue;
    const uint32_t end = uint32_t{segment.last} + 1;
    // The hardware registers take the stores but hold no memory.
    AddMemory(loaded, segment.first, std::min(end, uint32_t{hardwareFirst}));
    AddMemory(loaded, std::max(uint32_t{segment.first}, uint32_t{hardwareLast} + 1), end);
    if (segment.Holds(portb)) summary.portbStores.push_back(index);
    const auto byteAt = [&](uint16_t address) { return file[segment.dataOffset + (address - segment.first)]; };
    for (uint16_t byte = 0; byte < 2; ++byte) {
      if (segment.Holds(runVector + byte)) {
        runBytes[byte] = byteAt(runVector + byte);
        runStored = true;
      }
      if (segment.Holds(initVector + byte)) initBytes[byte] = byteAt(initVector + byte);
    }
    // One stored byte of INITAD is enough for a call; the other keeps its earlier value, so $34 in
    // the low byte after $4000 gives $4034.
    if (segment.TouchesInitVector()) {
      const uint16_t address = Word(initBytes);
      summary.initCalls.push_back({address, index, loaded.Test(address)});
    }
  }
  if (runStored) {
    summary.runAddress = Word(runBytes);
    summary.runLoaded = loaded.Test(*summary.runAddress);
  }
  return summary;
}

}  // namespace xex
