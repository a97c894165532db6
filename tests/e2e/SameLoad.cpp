#include "SameLoad.h"

#include <memory>

#include "compare/LoadCompare.h"

::testing::AssertionResult SameLoad(const Bytes& original, const Bytes& copy, SameLoadEnd end) {
  const auto a = std::make_unique<xex::Load>(xex::LoadInModel(original));
  const auto b = std::make_unique<xex::Load>(xex::LoadInModel(copy));
  if (end == SameLoadEnd::BothToTheEnd && a->scan.fault.code != xex::FaultCode::None)
    return ::testing::AssertionFailure() << "the original stops at " << a->scan.fault.text;
  if (b->scan.fault.code != xex::FaultCode::None)
    return ::testing::AssertionFailure() << "the copy stops at " << b->scan.fault.text;
  const compare::Comparison comparison =
      compare::CompareLoads(*a, *b, {.nameA = "the original", .nameB = "the copy"});
  if (comparison.Same()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the same load (" << comparison.count
                                       << " differences), first: " << comparison.told.front();
}
