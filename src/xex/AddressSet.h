#pragma once
// A set of addresses of the 64 KiB address space, one bit each, 64 addresses
// a word with the lowest address in the lowest bit. Ranges are set and set
// addresses found a word at a time, so that a long range or a sparse set
// costs little.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "xex/AtariFacts.h"

namespace xex {

class AddressSet {
 public:
  static constexpr uint32_t wordCount = addressSpaceSize / 64;

  // Addresses are below $10000.
  bool Test(uint32_t address) const { return (words[address / 64] >> (address % 64) & 1) != 0; }
  void Set(uint32_t address) { words[address / 64] |= uint64_t{1} << (address % 64); }
  void Reset(uint32_t address) { words[address / 64] &= ~(uint64_t{1} << (address % 64)); }
  // Sets first..last, first <= last.
  void SetRange(uint32_t first, uint32_t last);
  // Takes out the addresses of other.
  void Remove(const AddressSet& other);

  std::size_t Count() const;

  // The first address of the set from from on, before end (end <= $10000);
  // end when there is none.
  uint32_t FirstIn(uint32_t from, uint32_t end) const {
    if (from >= end) return end;
    uint32_t index = from / 64;
    const uint32_t lastIndex = (end - 1) / 64;
    uint64_t bits = words[index] & ~uint64_t{0} << (from % 64);
    while (bits == 0) {
      if (++index > lastIndex) return end;
      bits = words[index];
    }
    const uint32_t found = index * 64 + static_cast<uint32_t>(std::countr_zero(bits));
    return found < end ? found : end;
  }

  // Calls visit(address) for each address of the set, in increasing order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (uint32_t index = 0; index < wordCount; ++index) {
      for (uint64_t bits = words[index]; bits != 0; bits &= bits - 1)
        visit(static_cast<uint16_t>(index * 64 + static_cast<uint32_t>(std::countr_zero(bits))));
    }
  }

  // The 64 addresses from index * 64 on, for those who work a word at a time.
  uint64_t Word(uint32_t index) const { return words[index]; }
  void SetWord(uint32_t index, uint64_t bits) { words[index] = bits; }

  friend bool operator==(const AddressSet&, const AddressSet&) = default;

 private:
  std::array<uint64_t, wordCount> words{};
};

}  // namespace xex
