/*
 * Replays the segments of a load in file order to find the addresses called or started, and
 * whether memory there had been loaded. ReadLoadFacts marks each segment in an AddressSet, keeps
 * the latest vector bytes, and records an init call with the state of memory at that moment. The
 * run address is settled only after the last segment.
 */
#include "batch/LoadFacts.h"

#include <algorithm>
#include <array>

namespace batch {
namespace {

// One bit per address, set a range at a time.
class AddressSet {
 public:
  // Adds first..end-1.
  void Add(uint32_t first, uint32_t end) {
    for (uint32_t address = first; address < end;) {
      const uint32_t word = address / 64;
      const uint32_t wordEnd = std::min(end, (word + 1) * 64);
      const uint32_t count = wordEnd - address;
      // Shifting by 64 is undefined, so a full word is handled apart. Adding $02E4 up to $0300
      // sets bits 36 to 63 of word 11.
      const uint64_t bits = count == 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1) << (address % 64);
      words[word] |= bits;
      address = wordEnd;
    }
  }
  bool Holds(uint16_t address) const { return (words[address / 64] >> (address % 64) & 1) != 0; }

 private:
  std::array<uint64_t, 0x10000 / 64> words{};
};

// Adds first..end-1 less the vectors RUNAD and INITAD.
void AddMemory(AddressSet& loaded, uint32_t first, uint32_t end) {
  if (first >= end) return;
  constexpr uint32_t vectorsFirst = load::runVector;
  constexpr uint32_t vectorsEnd = load::initVector + 2;
  loaded.Add(first, std::min(end, vectorsFirst));
  loaded.Add(std::max(first, vectorsEnd), end);
}

uint16_t Word(const std::array<uint8_t, 2>& bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

LoadFacts ReadLoadFacts(const load::LoadScan& scan, std::span<const uint8_t> file) {
  LoadFacts facts;
  AddressSet loaded;
  std::array<uint8_t, 2> initBytes{};
  std::array<uint8_t, 2> runBytes{};
  bool runStored = false;
  for (std::size_t index = 0; index < scan.segments.size(); ++index) {
    const load::Segment& segment = scan.segments[index];
    if (segment.IsPadding()) continue;
    // Widened before adding: a segment ending at $FFFF has the end $10000, which 16 bits would
    // wrap to 0.
    const uint32_t end = uint32_t{segment.last} + 1;
    // The hardware registers take the stores but hold no memory.
    AddMemory(loaded, segment.first, std::min(end, uint32_t{load::hardwareFirst}));
    AddMemory(loaded, std::max(uint32_t{segment.first}, uint32_t{load::hardwareLast} + 1), end);
    if (segment.Holds(portb)) facts.portbStores.push_back(index);
    const auto byteAt = [&](uint16_t address) { return file[segment.dataOffset + (address - segment.first)]; };
    for (uint16_t byte = 0; byte < 2; ++byte) {
      if (segment.Holds(load::runVector + byte)) {
        runBytes[byte] = byteAt(load::runVector + byte);
        runStored = true;
      }
      if (segment.Holds(load::initVector + byte)) initBytes[byte] = byteAt(load::initVector + byte);
    }
    // Comes after this segment's own bytes are marked, so an init routine in the same segment
    // counts as loaded. A lone vector byte is paired with the other one kept from earlier
    // segments, or with 0.
    if (segment.TouchesInitVector()) {
      const uint16_t address = Word(initBytes);
      facts.initCalls.push_back({address, index, loaded.Holds(address)});
    }
  }
  if (runStored) {
    facts.runAddress = Word(runBytes);
    facts.runLoaded = loaded.Holds(*facts.runAddress);
  }
  return facts;
}

}  // namespace batch
