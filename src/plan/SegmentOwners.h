#pragma once
// The segment that holds each address of the 64 KiB, or -1: one owner a page
// of 256 addresses where a segment covers the whole page, one an address only
// in the pages where segments begin or end. A load of a few long segments so
// touches a few kilobytes, where a table of every address would take 256 KiB.

#include <array>
#include <cstdint>
#include <vector>

namespace plan {

class SegmentOwners {
 public:
  SegmentOwners();

  int32_t operator[](uint32_t address) const {
    const int32_t page = pages[address >> pageBits];
    return page != mixed ? page : owners[blocks[address >> pageBits] + (address & pageMask)];
  }

  // first..last, within the 64 KiB, belong to the segment from now on.
  void Assign(uint32_t first, uint32_t last, int32_t segment);

 private:
  static constexpr uint32_t pageBits = 8;
  static constexpr uint32_t pageSize = 1u << pageBits;
  static constexpr uint32_t pageMask = pageSize - 1;
  static constexpr uint32_t pageCount = 0x10000 >> pageBits;
  static constexpr int32_t mixed = INT32_MIN;  // the page's owners are in its block
  static constexpr uint32_t noBlock = UINT32_MAX;

  std::array<int32_t, pageCount> pages;
  // A page's block of owners in owners, kept once made, so that the
  // owners take at most a block a page.
  std::array<uint32_t, pageCount> blocks;
  std::vector<int32_t> owners;
};

}  // namespace plan
