// What atari800's loader really does with a load file, read back from the
// emulator's memory: small routines append an id to a log in page 6 (the
// count at $067F, the ids from $0680) so that the test sees which init and
// run code ran, and in what order.

#include <gtest/gtest.h>

#include "support/Atari800Run.h"
#include "support/LoadFileBuilder.h"

namespace {

// LDX $067F / LDA #id / STA $0680,X / INC $067F, then RTS or a loop on itself.
Bytes LogRoutine(uint16_t at, uint8_t id, bool returns) {
  const Bytes log = {0xAE, 0x7F, 0x06, 0xA9, id, 0x9D, 0x80, 0x06, 0xEE, 0x7F, 0x06};
  if (returns) return Join({log, {0x60}});
  return Join({log, {0x4C}, WordBytes(static_cast<uint16_t>(at + log.size()))});
}

Bytes LoggedIds(const Atari800Run& run) {
  const uint8_t count = run.memory.at(0x067F);
  return Bytes(run.memory.begin() + 0x0680, run.memory.begin() + 0x0680 + count);
}

TEST(LoaderRunsInAtari800, InitThenRunAreLoggedInOrder) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x4000, LogRoutine(0x4000, 1, true))
                         .Init(0x4000)
                         .Segment(0x4100, LogRoutine(0x4100, 2, false))
                         .Run(0x4100);
  const Atari800Run run = RunInAtari800(file, 300);
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(run.stop, "");
  EXPECT_EQ(LoggedIds(run), (Bytes{1, 2}));
}

}  // namespace
