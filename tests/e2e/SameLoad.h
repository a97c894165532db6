#pragma once
// The program's own comparison of loads, for the tests that check that a file
// comes back loading the same: from a repair, a round trip through an
// assembler, or split blocks joined again.
//
//   EXPECT_TRUE(SameLoad(original, copy));

#include <gtest/gtest.h>

#include "support/LoadFileBuilder.h"

enum class SameLoadEnd {
  BothToTheEnd,           // a file that stops at a fault loads the same as nothing
  AsFarAsTheSourceLoads,  // the original may stop at a fault, the copy may not
};

// The first difference in words when the two do not load the same, the
// original being A and the copy B.
::testing::AssertionResult SameLoad(const Bytes& original, const Bytes& copy,
                                    SameLoadEnd end = SameLoadEnd::BothToTheEnd);
