/*
 * Gates the fixture's tests on digest support, as a failure or skip in SetUp keeps the test body
 * from running.
 */
#include "support/NeedsDigests.h"

#include "digest/Digest.h"
#include "support/ExternalTool.h"

void NeedsDigests::SetUp() {
  if (digest::Available()) return;
  const char* missing = "built without OpenSSL or zlib (Debian: libssl-dev, zlib1g-dev)";
  if (UnderCi()) FAIL() << missing;
  GTEST_SKIP() << missing;
}
