#include "analysis/BankingStores.h"

#include <algorithm>
#include <memory>

#include "xex/AddressSet.h"

namespace analysis {

InitFindings ReadInits(const xex::LoadScan& scan, const xex::LoadSummary& facts, std::span<const uint8_t> file) {
  InitFindings findings;
  if (facts.portbStores.empty() && facts.initCalls.empty()) return findings;
  // Only the init routines need the memory, built up a segment at a time so
  // that reading them costs no more than the load; most files have none. The
  // bytes are not cleared: only those marked loaded are read.
  std::unique_ptr<uint8_t[]> memory;
  xex::AddressSet loaded;
  if (!facts.initCalls.empty()) memory = std::make_unique_for_overwrite<uint8_t[]>(xex::addressSpaceSize);
  const std::span<const uint8_t> bytes(memory.get(), memory ? xex::addressSpaceSize : 0);
  std::optional<KnownBits> portb;
  auto call = facts.initCalls.begin();
  for (std::size_t index = 0; index < scan.segments.size(); ++index) {
    const xex::Segment& segment = scan.segments[index];
    if (memory && !segment.IsPadding()) {
      const std::span<const uint8_t> data = file.subspan(segment.dataOffset, segment.Length());
      std::copy(data.begin(), data.end(), memory.get() + segment.first);
      loaded.SetRange(segment.first, segment.last);
    }
    // The register acts at once: the segment's byte is what PORTB holds after it.
    if (!segment.IsPadding() && segment.Holds(xex::portb)) {
      portb = KnownBits{file[segment.dataOffset + (xex::portb - segment.first)], 0xFF};
      findings.stores.push_back({index, *portb, false});
    }
    for (; call != facts.initCalls.end() && call->segment == index; ++call) {
      const InitReading reading = ReadInit(bytes, loaded, call->address, portb);
      if (reading.portb) {
        portb = reading.portb;
        findings.stores.push_back({index, *reading.portb, true});
      }
      findings.inits.push_back(reading);
    }
  }
  return findings;
}

}  // namespace analysis
