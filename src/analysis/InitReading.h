#pragma once
// What an init routine plainly does, read without running it: straight-line
// code from the init address, up to the first instruction that returns or
// jumps away, for the value it stores into PORTB ($D301) and for a loop it
// can never leave. A register is known after an immediate load, after a load
// of PORTB whose value is known, and through ORA, AND and EOR with an
// immediate (which make some of its bits known, as BASIC is turned off with
// LDA PORTB / ORA #$02 / STA PORTB).

#include <cstdint>
#include <optional>
#include <span>

#include "xex/AddressSet.h"

namespace analysis {

// A register's value as far as it is known: the bits set in known.
struct KnownBits {
  uint8_t value = 0;
  uint8_t known = 0;

  bool IsSet(uint8_t bit) const { return (known & bit) != 0 && (value & bit) != 0; }
  bool IsClear(uint8_t bit) const { return (known & bit) != 0 && (value & bit) == 0; }
  friend bool operator==(const KnownBits&, const KnownBits&) = default;
};

struct InitReading {
  std::optional<KnownBits> portb;  // the last store into PORTB, when some bit of it is known
  // A JMP back into code read on the way, with no branch or call between:
  // the loader never gets control back.
  bool neverReturns = false;
};

// Memory as the load left it before the call: 64 KiB of bytes, of which only
// those in loaded are read. portbBefore is what PORTB holds at the call.
InitReading ReadInit(std::span<const uint8_t> memory, const xex::AddressSet& loaded, uint16_t address,
                     std::optional<KnownBits> portbBefore);

}  // namespace analysis
