// Built only when libatari800 was not found: the tests that check loader
// verdicts and image readers against the real emulator are then left out, and
// this says so (under CI, where the library is built, that is a failure).

#include <gtest/gtest.h>

#include "support/ExternalTool.h"

TEST(Atari800, LibraryIsThere) {
  const char* message =
      "libatari800 was not found: the tests against atari800 are left out (build it with "
      "../shared/peers/build-atari800.sh DIR and set TOLVANE_ATARI800_DIR=DIR, or install "
      "autoconf and automake so that the build makes one)";
  if (UnderCi()) FAIL() << message;
  GTEST_SKIP() << message;
}
