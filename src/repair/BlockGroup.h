#pragma once
// The blocks of one group of the repaired file, merged as loading hands
// ranges over: a range goes to the earliest block that adjoins or overlaps it
// (or, with -gaps, that it follows after a short gap), else it is a block of
// its own. Ending the group gives its blocks in the order they are written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace repair {

enum class MergeRule : uint8_t {
  None,           // a block of its own
  GapFill,        // starts a short way after a block that ends at or above $03FF (-gaps)
  AdjoinsAfter,   // starts right after a block
  AdjoinsBefore,  // ends right before a block
  LiesInside,     // inside a block
  CoversStart,    // overlaps a block's start
  CoversEnd,      // overlaps a block's end
};

struct MergeRow {
  MergeRule rule;
  std::string_view report;  // the report's line under the Block line, with its tabs and line end
  std::string_view page;    // the study page's words
};

// In the order of the rules.
inline constexpr std::array<MergeRow, 7> mergeTable{{
    {MergeRule::None, "", ""},
    {MergeRule::GapFill, "\t\tBlock merges with a previous block (gap fill)\n", "merges with a previous block (gap fill)"},
    {MergeRule::AdjoinsAfter, "\t\tBlock merges with a previous block\n", "merges with a previous block"},
    {MergeRule::AdjoinsBefore, "\t\tBlock merges with a previous block (unexpected ordering)\n", "merges with a previous block (unexpected ordering)"},
    {MergeRule::LiesInside, "\t\tWarning:  Completely overlaps a previous block--merged\n", "completely overlaps a previous block: merged"},
    {MergeRule::CoversStart, "\t\tWarning:  Partially overlaps a previous block--merged\n", "partially overlaps a previous block: merged"},
    {MergeRule::CoversEnd, "\t\tWarning:  Partially overlaps a previous block--merged\n", "partially overlaps a previous block: merged"},
}};

constexpr const MergeRow& MergeWords(MergeRule rule) { return mergeTable[static_cast<std::size_t>(rule)]; }

struct BlockRange {
  uint16_t first;
  uint16_t last;
  bool operator==(const BlockRange&) const = default;
};

// A group of up to this many blocks is searched by walking it; a longer one
// through an index over the address space.
inline constexpr std::size_t walkedBlockLimit = 8;

class BlockGroup {
 public:
  explicit BlockGroup(uint16_t gapLength);
  ~BlockGroup();
  BlockGroup(const BlockGroup&) = delete;
  BlockGroup& operator=(const BlockGroup&) = delete;

  // Adds first..last (first <= last) and tells how it merged. Throws
  // std::bad_alloc when memory runs out.
  MergeRule Add(uint16_t first, uint16_t last);

  // The blocks so far, in the order they were started.
  const std::vector<BlockRange>& Blocks() const { return blocks; }

  // Ends the group and appends its blocks to written, in the order they are
  // written: a block of one byte at an address whose two bytes are equal
  // first (elsewhere it may read as padding at the end of the file), and with
  // latestLast, the block that took the latest range after the others (the
  // loader calls an init routine as soon as the segment that stores its
  // vector is loaded, so the rest of its group goes first).
  void End(bool latestLast, std::vector<BlockRange>& written);

 private:
  struct Indexes;
  using BlockNumber = uint32_t;

  void Append(uint16_t first, uint16_t last);
  void CoverBlock(int32_t first, int32_t last, BlockNumber number);
  void EndBlock(const BlockRange& block, BlockNumber number);
  void IndexGrownBlock(const BlockRange& before, const BlockRange& block, BlockNumber number);
  BlockNumber WalkForTaker(int32_t low, int32_t high, int32_t gapLow) const;
  BlockNumber SearchForTaker(int32_t low, int32_t high, int32_t gapLow);

  const uint16_t gapLength;
  std::vector<BlockRange> blocks;
  BlockNumber latestTaker;
  // The range latestTaker took last. The same range again goes to the same
  // block: no block before it took the range, none of them has changed since,
  // and it holds the range now. A file that sends one segment over and over
  // searches once.
  std::optional<BlockRange> latestRange;
  uint64_t groupStart = 1;  // the serial of blocks[0]: blocks are counted across groups
  bool covered = false;     // the cover index holds this group
  bool ended = false;       // the ending index holds this group
  std::unique_ptr<Indexes> indexes;
};

}  // namespace repair
