/*
 * Changes and counts the set a word at a time, with masks for the partly covered words at the ends
 * of a range.
 */
#include "xex/AddressSet.h"

namespace xex {

void AddressSet::SetRange(uint32_t first, uint32_t last) {
  const uint32_t firstIndex = first / 64;
  const uint32_t lastIndex = last / 64;
  const uint64_t fromFirst = ~uint64_t{0} << (first % 64);
  const uint64_t upToLast = ~uint64_t{0} >> (63 - last % 64);
  // Within one word both masks must hold: for $0043-$0045 they leave bits 3 to 5 of word 1.
  if (firstIndex == lastIndex) {
    words[firstIndex] |= fromFirst & upToLast;
    return;
  }
  words[firstIndex] |= fromFirst;
  for (uint32_t index = firstIndex + 1; index < lastIndex; ++index) words[index] = ~uint64_t{0};
  words[lastIndex] |= upToLast;
}

void AddressSet::Remove(const AddressSet& other) {
  for (uint32_t index = 0; index < wordCount; ++index) words[index] &= ~other.words[index];
}

std::size_t AddressSet::Count() const {
  std::size_t count = 0;
  for (const uint64_t word : words) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

}  // namespace xex
