#pragma once
// The 64 KiB address space as the trace works on it: the memory and sets of
// addresses, the same types the load model hands out.

#include "xex/LoadModel.h"

namespace trace {

using Memory = xex::Memory;
using AddressSet = xex::LoadedSet;

inline constexpr uint32_t addressCount = 0x10000;

// Calls visit(address) for each address in the set, in increasing order, a
// word of the set at a time (libstdc++'s search for the next bit set), so
// that a sparse set costs little to walk.
template <typename Visit>
void ForEachAddress(const AddressSet& set, Visit visit) {
  for (std::size_t at = set._Find_first(); at < set.size(); at = set._Find_next(at)) visit(static_cast<uint16_t>(at));
}

// The first address of the set from from on, before end; end when there is
// none. A short stretch is read bit by bit: the word search does not stop at
// end, and on a long one costs no more than the bits it passes over would.
inline uint32_t NextAddressIn(const AddressSet& set, uint32_t from, uint32_t end) {
  constexpr uint32_t wordSearchFrom = 1024;
  if (from >= end) return end;
  if (end - from < wordSearchFrom) {
    while (from < end && !set[from]) ++from;
    return from;
  }
  if (set[from]) return from;
  const std::size_t next = set._Find_next(from);
  return next < end ? static_cast<uint32_t>(next) : end;
}

}  // namespace trace
