// The owners by page agree with a table of every address, over segments that
// begin and end on and off the pages' edges, and over random loads.

#include "plan/SegmentOwners.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace plan {
namespace {

using Assignments = std::vector<std::tuple<uint32_t, uint32_t, int32_t>>;

void ExpectAgreement(const Assignments& assignments) {
  SegmentOwners owners;
  std::vector<int32_t> expected(0x10000, -1);
  for (const auto& [first, last, segment] : assignments) {
    owners.Assign(first, last, segment);
    for (uint32_t at = first; at <= last; ++at) expected[at] = segment;
  }
  for (uint32_t at = 0; at < 0x10000; ++at) ASSERT_EQ(owners[at], expected[at]) << "address " << at;
}

TEST(SegmentOwners, AgreeWithATableOfEveryAddress) {
  const std::vector<Assignments> cases = {
      {},
      {{0x0000, 0xFFFF, 0}},
      {{0x2000, 0x20FF, 0}},                               // one whole page
      {{0x2001, 0x2001, 0}},                               // one byte
      {{0x20F0, 0x2110, 0}},                               // across a page's edge
      {{0x2000, 0x5FFF, 0}, {0x3080, 0x3080, 1}},          // a byte into a whole page
      {{0x3080, 0x3080, 0}, {0x3000, 0x30FF, 1}},          // a whole page over a mixed one
      {{0x3080, 0x3080, 0}, {0x3000, 0x30FF, 1}, {0x3001, 0x3002, 2}},  // and mixed again
      {{0xFF00, 0xFFFF, 0}, {0xFFFE, 0xFFFF, 1}},          // the last page
  };
  for (const Assignments& assignments : cases) ExpectAgreement(assignments);
}

TEST(SegmentOwners, AgreeOnRandomLoads) {
  std::mt19937 random(20261222);
  for (int load = 0; load < 50; ++load) {
    Assignments assignments;
    const int segments = static_cast<int>(random() % 40);
    for (int s = 0; s < segments; ++s) {
      const uint32_t first = random() % 0x10000;
      const uint32_t length = random() % 2 == 0 ? random() % 16 : random() % 0x3000;
      assignments.emplace_back(first, std::min(0xFFFFu, first + length), s);
    }
    ExpectAgreement(assignments);
  }
}

}  // namespace
}  // namespace plan
