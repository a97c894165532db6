#pragma once
// A fixture for tests of the digests: they skip in a build without OpenSSL or
// zlib, except under CI, where that is a failure.
//
//   using DigestTest = NeedsDigests;
//   TEST_F(DigestTest, ...)

#include <gtest/gtest.h>

class NeedsDigests : public ::testing::Test {
 protected:
  void SetUp() override;
};
