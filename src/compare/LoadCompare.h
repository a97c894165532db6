#pragma once
// Whether two load files load the same: the events in order (init calls by
// address, hardware stores by range and bytes), the memory each event sees,
// the final memory and the run address. Only addresses some segment loaded
// count. The texts call the two A and B unless told otherwise.
//
// The differences come in load order: at each event the memory that differs
// since the event before (a difference that stays is not told again), then the
// event itself; after the last event the final memory, then the run address.
//
// With names, an address is worded by the name at it, or by the nearest name
// at most 255 bytes below it: "colours+1 ($4011)"; a range by its first
// address: "colours+1 ($4011-$4014)".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xex/LoadScan.h"

namespace compare {

// A name of an address, from a symbol file; the caller keeps the text.
struct AddressName {
  uint16_t address = 0;
  std::string_view name;
};

// How far below a name's address a byte is still worded by that name.
inline constexpr uint32_t nameReach = 255;

struct CompareOptions {
  // An address that B loads with $00 where A has loaded nothing so far counts
  // as not loaded: what a gap fill puts into a repaired file.
  bool zeroFillInB = false;
  // How B is read: a repaired file as a loader reads it.
  xex::ScanRules readB = {};
  // Every differing byte told on a line of its own, with its offsets: a run of
  // adjacent ones under a line that names the run. Each byte counts as a
  // difference.
  bool everyByte = false;
  // What the texts call the two.
  std::string_view nameA = "A";
  std::string_view nameB = "B";
  // The names that word the addresses: in ascending order of address, one
  // name an address. Without any, addresses are worded in hex alone.
  std::span<const AddressName> names = {};
};

// "$4011", or with names "colours+1 ($4011)"; a range first..last as
// "colours+1 ($4011-$4014)".
std::string AddressText(uint32_t first, uint32_t last, std::span<const AddressName> names);

// The first difference and ten more are told in words; with everyByte, as many
// lines as a reader can still look through.
inline constexpr std::size_t toldDifferences = 11;
inline constexpr std::size_t toldLinesEveryByte = 10000;

struct Comparison {
  // The lines of the first differences in load order: at most toldDifferences,
  // or toldLinesEveryByte with everyByte, where the line that names a run of
  // bytes begins and the lines of its bytes are indented under it.
  std::vector<std::string> told;
  std::size_t toldCount = 0;  // the differences those lines tell
  std::size_t count = 0;      // all differences
  bool Same() const { return count == 0; }
};

// Compares the loads of two files as far as each one goes: a fault that ends
// one of them is the caller's to judge. The two are loaded side by side, event
// by event, so that the cost in memory does not grow with their segments.
Comparison CompareLoads(std::span<const uint8_t> a, std::span<const uint8_t> b, const CompareOptions& options = {});

}  // namespace compare
