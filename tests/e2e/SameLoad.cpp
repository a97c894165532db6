/*
 * Turns the comparison of two loads into a gtest result that carries its reason, scanning both
 * files for faults first, so that two files that stop early cannot pass as equal under
 * BothToTheEnd.
 */
#include "SameLoad.h"

#include "compare/LoadCompare.h"
#include "xex/LoadScan.h"

::testing::AssertionResult SameLoad(const Bytes& original, const Bytes& copy, SameLoadEnd end) {
  const xex::Fault faultA = xex::ScanLoadFile(original).fault;
  const xex::Fault faultB = xex::ScanLoadFile(copy).fault;
  // end excuses a fault in the original only; one in the copy fails in either mode.
  if (end == SameLoadEnd::BothToTheEnd && faultA.code != xex::FaultCode::None)
    return ::testing::AssertionFailure() << "the original stops at " << xex::FaultText(faultA);
  if (faultB.code != xex::FaultCode::None)
    return ::testing::AssertionFailure() << "the copy stops at " << xex::FaultText(faultB);
  const compare::Comparison comparison =
      compare::CompareLoads(original, copy, {.nameA = "the original", .nameB = "the copy"});
  if (comparison.Same()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the same load (" << comparison.count
                                       << " differences), first: " << comparison.told.front();
}
