#pragma once
// The stores into PORTB ($D301) that a load makes, in load order: a segment
// that loads the register, and an init routine that stores a value there
// before it returns (read as InitReading.h reads it). On the XL/XE, bit 0
// set keeps the OS ROM on and bit 1 set turns BASIC off; the warnings read
// the register through these stores.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/InitReading.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace analysis {

struct BankingStore {
  std::size_t segment = 0;  // it acts on the segments after this one
  KnownBits value;          // a segment's byte is known whole
  bool byInit = false;      // stored by the init routine called after the segment
};

// The init routines read, one per facts.initCalls, and the PORTB stores of
// the segments and of those routines.
struct InitFindings {
  std::vector<InitReading> inits;
  std::vector<BankingStore> stores;
};

InitFindings ReadInits(const xex::LoadScan& scan, const xex::LoadSummary& facts, std::span<const uint8_t> file);

// PORTB through the load, segment by segment, in ascending order of segments.
class PortbReading {
 public:
  explicit PortbReading(std::span<const BankingStore> stores) : stores(stores) {}
  // The value in PORTB as the segment with this index is loaded, when a
  // store before it set one. Indexes must not decrease from call to call.
  std::optional<KnownBits> Before(std::size_t segment) {
    for (; next < stores.size() && stores[next].segment < segment; ++next) {}
    if (next == 0) return std::nullopt;
    return stores[next - 1].value;
  }

 private:
  std::span<const BankingStore> stores;
  std::size_t next = 0;
};

}  // namespace analysis
