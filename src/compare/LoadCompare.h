#pragma once
// Whether two load files load the same: the events in order (init calls by
// address, hardware stores by range and bytes), the memory each event sees,
// the final memory and the run address. Only addresses some segment loaded
// count. The texts call the two A and B unless told otherwise.
//
// The differences come in load order: at each event the memory that differs
// since the event before (a difference that stays is not told again), then the
// event itself; after the last event the final memory, then the run address.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xex/LoadScan.h"

namespace compare {

struct CompareOptions {
  // An address that B loads with $00 where A has loaded nothing so far counts
  // as not loaded: what a gap fill puts into a repaired file.
  bool zeroFillInB = false;
  // How B is read: a repaired file as a loader reads it.
  xex::ScanRules readB = {};
  // What the texts call the two.
  std::string_view nameA = "A";
  std::string_view nameB = "B";
};

// The first difference and ten more are told in words.
inline constexpr std::size_t toldDifferences = 11;

struct Comparison {
  std::vector<std::string> told;  // the first differences in load order, at most toldDifferences
  std::size_t count = 0;          // all differences
  bool Same() const { return count == 0; }
};

// Compares the loads of two files as far as each one goes: a fault that ends
// one of them is the caller's to judge. The two are loaded side by side, event
// by event, so that the cost in memory does not grow with their segments.
Comparison CompareLoads(std::span<const uint8_t> a, std::span<const uint8_t> b, const CompareOptions& options = {});

}  // namespace compare
