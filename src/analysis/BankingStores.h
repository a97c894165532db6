#pragma once
// The stores into PORTB ($D301) that a load makes, in load order: a segment
// that loads the register, and an init routine that stores an immediate value
// there before it returns. On the XL/XE, bit 0 set keeps the OS ROM on and bit
// 1 set turns BASIC off; the warnings read the register through these stores.
//
// The init routines are read statically, without running them: straight-line
// code from the init address, the registers known only after an immediate
// load, up to the first instruction that returns or jumps away.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace analysis {

struct BankingStore {
  std::size_t segment = 0;  // it acts on the segments after this one
  uint8_t value = 0;
  bool byInit = false;      // stored by the init routine called after the segment
};

std::vector<BankingStore> FindBankingStores(const xex::LoadScan& scan, const xex::LoadSummary& facts,
                                            std::span<const uint8_t> file);

// PORTB through the load, segment by segment, in ascending order of segments.
class PortbReading {
 public:
  explicit PortbReading(std::span<const BankingStore> stores) : stores(stores) {}
  // The value in PORTB as the segment with this index is loaded, when a
  // store before it set one. Indexes must not decrease from call to call.
  std::optional<uint8_t> Before(std::size_t segment) {
    for (; next < stores.size() && stores[next].segment < segment; ++next) {}
    if (next == 0) return std::nullopt;
    return stores[next - 1].value;
  }

 private:
  std::span<const BankingStore> stores;
  std::size_t next = 0;
};

}  // namespace analysis
