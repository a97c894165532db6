// An init routine read without running it: the bits it leaves known in PORTB,
// and a loop it never leaves.

#include "analysis/InitReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace {

using analysis::KnownBits;

// The routine loaded at $4000 and read from there.
analysis::InitReading Read(const Bytes& routine, std::optional<KnownBits> portbBefore = std::nullopt) {
  // The memory spans all 64 KiB, so an address such as $5000 or $D301 can be indexed. Everything
  // outside the routine is zero and stays out of the loaded set.
  std::vector<uint8_t> memory(0x10000, 0x00);
  std::copy(routine.begin(), routine.end(), memory.begin() + 0x4000);
  xex::AddressSet loaded;
  // The range is given by its last address, hence the minus one: a 9-byte routine covers
  // $4000-$4008. The routine must hold at least one byte, or the end would fall below the start.
  loaded.SetRange(0x4000, static_cast<uint32_t>(0x4000 + routine.size() - 1));
  return analysis::ReadInit(memory, loaded, 0x4000, portbBefore);
}

// A KnownBits pair holds the bit values, then a mask of the bits that are known. ORA #$02 on an
// unknown byte gives {$02, $02}, and AND #$FE gives {$00, $01}: bit 0 is known, and it is 0. With
// immediates alone every bit is known: $10 OR $03 is $13, and AND $FE leaves $12.
TEST(InitReading, ReadModifyWriteOfPortbKeepsTheBitsItKnows) {
  const std::optional<KnownBits> none;
  const KnownBits portbFF{0xFF, 0xFF};
  const struct {
    const char* title;
    Bytes routine;
    std::optional<KnownBits> before;
    std::optional<KnownBits> stored;
  } cases[] = {
      {"LDA PORTB / ORA #$02: bit 1 set", {0xAD, 0x01, 0xD3, 0x09, 0x02, 0x8D, 0x01, 0xD3, 0x60}, none, KnownBits{0x02, 0x02}},
      {"LDA PORTB / AND #$FE: bit 0 clear", {0xAD, 0x01, 0xD3, 0x29, 0xFE, 0x8D, 0x01, 0xD3, 0x60}, none, KnownBits{0x00, 0x01}},
      {"LDA PORTB known / EOR #$03", {0xAD, 0x01, 0xD3, 0x49, 0x03, 0x8D, 0x01, 0xD3, 0x60}, portbFF, KnownBits{0xFC, 0xFF}},
      {"LDA PORTB unknown / EOR #$03: nothing known", {0xAD, 0x01, 0xD3, 0x49, 0x03, 0x8D, 0x01, 0xD3, 0x60}, none, none},
      {"LDA # / ORA # / AND #", {0xA9, 0x10, 0x09, 0x03, 0x29, 0xFE, 0x8D, 0x01, 0xD3}, none, KnownBits{0x12, 0xFF}},
      {"a second store reads the first back",
       {0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0xAD, 0x01, 0xD3, 0x09, 0x02, 0x8D, 0x01, 0xD3}, none, KnownBits{0xFE, 0xFF}},
      {"ORA # changes A alone", {0xA2, 0xFE, 0x09, 0x02, 0x8E, 0x01, 0xD3}, none, KnownBits{0xFE, 0xFF}},
      {"ADC # forgets", {0xAD, 0x01, 0xD3, 0x69, 0x02, 0x8D, 0x01, 0xD3}, portbFF, none},
      {"LDX PORTB / STX PORTB", {0xAE, 0x01, 0xD3, 0x8E, 0x01, 0xD3}, portbFF, portbFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // A store of which no bit is known is expected as an empty optional, not as a pair with a zero
    // mask.
    EXPECT_EQ(Read(c.routine, c.before).portb, c.stored);
  }
}

// A routine counts as never returning only when the code read from its start must come back to an
// instruction already read. In the branch case the BNE at $4003 skips the RTS at $4005, so one
// path loops and the other returns. In the last case $4001 is the operand of the LDA, and read as
// code it is a different instruction, JMP $014C, so no loop is proved.
TEST(InitReading, ALoopWithNoWayOutNeverReturns) {
  const struct {
    const char* title;
    Bytes routine;
    bool neverReturns;
  } cases[] = {
      {"JMP to itself", {0x4C, 0x00, 0x40}, true},
      {"straight code, then a JMP back to its start", {0xA9, 0x01, 0x85, 0x80, 0x4C, 0x00, 0x40}, true},
      {"a JMP back into the middle", {0xA9, 0x01, 0x85, 0x80, 0x4C, 0x02, 0x40}, true},
      {"an RTS", {0xA9, 0x01, 0x60}, false},
      {"a JMP forward", {0x4C, 0x03, 0x40, 0x60}, false},
      {"a JMP into code not read on the way", {0x4C, 0x00, 0x50}, false},
      {"a branch before the JMP back can leave the loop", {0xAD, 0x0B, 0xD4, 0xD0, 0x01, 0x60, 0x4C, 0x00, 0x40}, false},
      {"a JSR before the JMP back can leave it", {0x20, 0x00, 0x50, 0x4C, 0x00, 0x40}, false},
      {"a JMP into the middle of an instruction read", {0xA9, 0x4C, 0x4C, 0x01, 0x40}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(Read(c.routine).neverReturns, c.neverReturns);
  }
}

}  // namespace
