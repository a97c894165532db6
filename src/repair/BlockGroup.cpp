#include "repair/BlockGroup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>

#include "xex/AtariFacts.h"

namespace repair {
// The rules and indexes behind BlockGroup, named so that its members may hold them.
namespace blockindex {

using xex::addressSpaceSize;
using xex::hardwareFirst;
using xex::hardwareLast;

// -gaps fills a gap only after a block that ends at or above $03FF and starts
// at or below $BFFF. The gap starts right after the block, so at $0400 or
// above: never in pages 0 to 3, zero page, the stack and the OS variables and
// vectors, where a byte that the source never stored changes the state of
// the machine (filled, $02E2-$02E3 would call whatever they held). $BFFF is
// the top of the RAM below the OS ROM: a block that starts above it loads
// where the ROM and the hardware lie, RAM only on an XL/XE with the ROM
// switched off, and what lies between such blocks (such as a copy of the OS
// made before the switch) is not the image's to fill.
constexpr int32_t gapFillLowestLast = 0x03FF;
constexpr int32_t gapFillHighestFirst = 0xBFFF;

// The lowest last address of a block that may be gap filled up to first: the
// fill loads the gap, and zeros stored into the hardware registers act, so
// for a range above them only a block that ends at or above $D7FF qualifies.
int32_t LowestGapFilledLast(int32_t first) { return first > hardwareFirst ? hardwareLast : gapFillLowestLast; }

// The rule by which block takes first..last, in the order the rules are tried.
// Addresses are widened so that $FFFF + 1 and $0000 - 1 do not wrap.
MergeRule RuleFor(const BlockRange& block, int32_t first, int32_t last, uint16_t gapLength) {
  const int32_t blockFirst = block.first;
  const int32_t blockLast = block.last;
  if (blockLast >= LowestGapFilledLast(first) && blockFirst <= gapFillHighestFirst && first > blockLast + 1 &&
      first - blockLast - 1 < gapLength)
    return MergeRule::GapFill;
  if (first == blockLast + 1) return MergeRule::AdjoinsAfter;
  if (last == blockFirst - 1) return MergeRule::AdjoinsBefore;
  if (blockFirst <= first && last <= blockLast) return MergeRule::LiesInside;
  if (first <= blockFirst && blockFirst <= last) return MergeRule::CoversStart;
  if (first <= blockLast && blockLast <= last) return MergeRule::CoversEnd;
  return MergeRule::None;
}

void Merge(BlockRange& block, MergeRule rule, uint16_t first, uint16_t last) {
  switch (rule) {
    case MergeRule::GapFill:
    case MergeRule::AdjoinsAfter:
      block.last = last;
      break;
    case MergeRule::AdjoinsBefore:
      block.first = first;
      break;
    case MergeRule::LiesInside:
    case MergeRule::None:
      break;
    case MergeRule::CoversStart:
      block.first = first;
      if (last > block.last) block.last = last;
      break;
    case MergeRule::CoversEnd:
      block.last = last;
      if (first < block.first) block.first = first;
      break;
  }
}

// A hostile file can fill a group with 32,768 one-byte blocks and then send
// millions of segments that only the last of them takes, so in a long group
// the earliest block that takes a range is found through two indexes over the
// address space instead of a walk. A short group is walked: a file of an init
// vector after every segment or two makes millions of groups of a block or
// two, and indexing each would cost more than walking it.
//
// Rules 2 to 6 take a block exactly when it meets F-1..L+1: a block ending at
// F-1 or starting at L+1 adjoins, and any other block meeting the range
// overlaps it at its start, at its end or around it. Rule 1 takes a block that
// starts at or below $BFFF and ends in max($03FF, F-gapLength)..F-2, and so
// never a block that one of the others takes. The earliest candidate of the
// two is the block, and the rules, tried on it alone, tell which one takes it.
//
// The indexes name blocks by serial: blocks are counted from 1 across all
// groups, so that an entry below the serial of the group's first block is
// left from an earlier group and counts as empty. Ending a group then has
// nothing to clear, and the tables start as zero pages that a file which
// merges little never touches. Within a group blocks only grow, so entries are
// only ever lowered.
using Serial = uint64_t;
constexpr Serial noSerial = UINT64_MAX;
constexpr uint32_t noBlock = UINT32_MAX;

// Returns whether the entry changed.
bool LowerEntry(Serial& entry, Serial serial, Serial groupStart) {
  if (entry >= groupStart && entry <= serial) return false;
  entry = serial;
  return true;
}

void LowerFromEntry(Serial& earliest, Serial entry, Serial groupStart) {
  earliest = std::min(earliest, entry >= groupStart ? entry : noSerial);
}

// The address space as a tree of 16-way vertices, a level of 65,536 addresses
// at the bottom and the root at the top: a short range, the common one, then
// touches a handful of vertices.
constexpr int32_t fanOutBits = 4;
constexpr int32_t fanOut = 1 << fanOutBits;
constexpr int32_t levelCount = 16 / fanOutBits + 1;
// Where each level's vertices start, one level after the other, and past the
// last one the number of vertices.
constexpr std::array<int32_t, levelCount + 1> levelStart = [] {
  std::array<int32_t, levelCount + 1> starts{};
  for (int32_t level = 1; level <= levelCount; ++level)
    starts[level] = starts[level - 1] + (addressSpaceSize >> (fanOutBits * (level - 1)));
  return starts;
}();
constexpr int32_t vertexCount = levelStart[levelCount];

constexpr int32_t Vertex(int32_t level, int32_t address) { return levelStart[level] + (address >> (fanOutBits * level)); }

// Calls visit(vertex, level) for the fewest vertices that tile first..last.
template <typename Visit>
void ForEachTile(int32_t first, int32_t last, Visit visit) {
  int32_t low = first;
  int32_t high = last + 1;
  for (int32_t level = 0; low < high; ++level) {
    const int32_t wholeLow = (low + fanOut - 1) & -fanOut;
    const int32_t wholeHigh = high & -fanOut;
    if (wholeLow >= wholeHigh) {
      // No whole vertex of the level above lies inside.
      for (int32_t index = low; index < high; ++index) visit(levelStart[level] + index, level);
      return;
    }
    for (int32_t index = low; index < wholeLow; ++index) visit(levelStart[level] + index, level);
    for (int32_t index = wholeHigh; index < high; ++index) visit(levelStart[level] + index, level);
    low = wholeLow >> fanOutBits;
    high = wholeHigh >> fanOutBits;
  }
}

// For every address, the earliest block covering it. A range is stored at the
// vertices that tile it (whole, above the addresses) and at them and all their
// ancestors (some), without pushing anything down. An ancestor of a tile is not
// inside the range, so it holds an end of it: the ancestors are those of the
// two ends.
struct CoverIndex {
  std::array<Serial, vertexCount> some;                      // a block covers part of the vertex
  std::array<Serial, vertexCount - addressSpaceSize> whole;  // a block covers all of the vertex
};

void Cover(CoverIndex& index, int32_t first, int32_t last, Serial serial, Serial groupStart) {
  // A vertex whose some holds the block already has it in all its ancestors.
  for (int32_t level = 1; level < levelCount && LowerEntry(index.some[Vertex(level, first)], serial, groupStart);
       ++level) {
  }
  for (int32_t level = 1; level < levelCount && LowerEntry(index.some[Vertex(level, last)], serial, groupStart);
       ++level) {
  }
  ForEachTile(first, last, [&](int32_t vertex, int32_t level) {
    LowerEntry(index.some[vertex], serial, groupStart);
    if (level > 0) LowerEntry(index.whole[vertex - addressSpaceSize], serial, groupStart);
  });
}

// The earliest block covering any address of first..last.
Serial EarliestCovering(const CoverIndex& index, int32_t first, int32_t last, Serial groupStart) {
  Serial earliest = noSerial;
  // A block stored above the tiling covers a whole vertex that holds an end.
  for (int32_t level = 1; level < levelCount; ++level) {
    LowerFromEntry(earliest, index.whole[Vertex(level, first) - addressSpaceSize], groupStart);
    LowerFromEntry(earliest, index.whole[Vertex(level, last) - addressSpaceSize], groupStart);
  }
  ForEachTile(first, last, [&](int32_t vertex, int32_t) { LowerFromEntry(earliest, index.some[vertex], groupStart); });
  return earliest;
}

// For every address, the earliest block that ended there and may be gap filled
// (starts at or below $BFFF, which stays so), in a binary tree whose vertex
// holds the earliest of its leaves: a gap fill may reach back across most of
// the address space. A block that grew past an address keeps its entry there:
// when a gap fill could reach the old end, the block either ends within the
// reach now or meets the range, and is taken either way.
constexpr int32_t leaves = addressSpaceSize;  // tree vertices 1..2*leaves-1, leaf of address a at leaves+a

using EndIndex = std::array<Serial, 2 * leaves>;

void AddEnding(EndIndex& index, int32_t address, Serial serial, Serial groupStart) {
  for (int32_t vertex = leaves + address; vertex > 0 && LowerEntry(index[vertex], serial, groupStart); vertex >>= 1) {
  }
}

Serial EarliestEnding(const EndIndex& index, int32_t first, int32_t last, Serial groupStart) {
  Serial earliest = noSerial;
  for (int32_t low = leaves + first, high = leaves + last + 1; low < high; low >>= 1, high >>= 1) {
    if (low & 1) LowerFromEntry(earliest, index[low++], groupStart);
    if (high & 1) LowerFromEntry(earliest, index[--high], groupStart);
  }
  return earliest;
}

// Zeroed room from the system: a large one comes as pages that cost nothing
// until touched, and an index touches few of them.
struct FreeRoom {
  void operator()(void* room) const { std::free(room); }
};

template <typename Table>
std::unique_ptr<Table, FreeRoom> ZeroedTable() {
  std::unique_ptr<Table, FreeRoom> table(static_cast<Table*>(std::calloc(1, sizeof(Table))));
  if (!table) throw std::bad_alloc();
  return table;
}

bool MayGapFill(const BlockRange& block) { return block.first <= gapFillHighestFirst; }

// Either kind of taker starts at or below high (last + 1) and ends at or above
// the lower of low (first - 1) and gapLow, the lowest end a gap fill reaches
// from; of those, one that ends below low must be one to gap fill.
bool Takes(const BlockRange& block, int32_t low, int32_t high, int32_t gapLow) {
  const int32_t blockLast = block.last;
  return block.first <= high && blockLast >= std::min(low, gapLow) && (blockLast >= low || MayGapFill(block));
}

}  // namespace blockindex

using namespace blockindex;

struct BlockGroup::Indexes {
  std::unique_ptr<CoverIndex, FreeRoom> covers;
  std::unique_ptr<EndIndex, FreeRoom> endings;
};

BlockGroup::BlockGroup(uint16_t gapLength)
    : gapLength(gapLength), latestTaker(noBlock), indexes(std::make_unique<Indexes>()) {}

BlockGroup::~BlockGroup() = default;

MergeRule BlockGroup::Add(uint16_t first, uint16_t last) {
  const int32_t low = first - 1;
  const int32_t high = last + 1;
  const int32_t gapLow = std::max(LowestGapFilledLast(first), first - int32_t{gapLength});
  const bool again = latestRange == BlockRange{first, last};
  latestRange = BlockRange{first, last};
  const BlockNumber number = again     ? latestTaker
                             : covered ? SearchForTaker(low, high, gapLow)
                                       : WalkForTaker(low, high, gapLow);
  if (number == noBlock) {
    Append(first, last);
    return MergeRule::None;
  }
  BlockRange& block = blocks[number];
  const MergeRule rule = RuleFor(block, first, last, gapLength);
  latestTaker = number;
  const BlockRange before = block;
  Merge(block, rule, first, last);
  IndexGrownBlock(before, block, number);
  return rule;
}

void BlockGroup::End(bool latestLast, std::vector<BlockRange>& written) {
  const BlockNumber heldBack = latestLast ? latestTaker : noBlock;
  // A block that reads as garbage fill ends the reading when little follows
  // it, so it goes first, where the rest of the group follows it. Every block
  // of a group holds the bytes the image holds at the group's end, so their
  // order does not change what loads.
  const auto readsAsFill = [](const BlockRange& block) { return xex::ReadsAsGarbageFill(block.first, block.last); };
  for (BlockNumber number = 0; number < blocks.size(); ++number) {
    if (number != heldBack && readsAsFill(blocks[number])) written.push_back(blocks[number]);
  }
  for (BlockNumber number = 0; number < blocks.size(); ++number) {
    if (number != heldBack && !readsAsFill(blocks[number])) written.push_back(blocks[number]);
  }
  if (heldBack != noBlock) written.push_back(blocks[heldBack]);
  groupStart += blocks.size();
  blocks.clear();
  covered = false;
  ended = false;
  latestTaker = noBlock;
  latestRange.reset();
}

void BlockGroup::Append(uint16_t first, uint16_t last) {
  blocks.push_back({first, last});
  const auto number = static_cast<BlockNumber>(blocks.size() - 1);
  latestTaker = number;
  if (covered) {
    CoverBlock(first, last, number);
    if (ended) EndBlock(blocks[number], number);
  } else if (blocks.size() > walkedBlockLimit) {
    if (!indexes->covers) indexes->covers = ZeroedTable<CoverIndex>();
    // A block's present range covers all that it ever covered.
    covered = true;
    for (BlockNumber each = 0; each <= number; ++each) CoverBlock(blocks[each].first, blocks[each].last, each);
  }
}

void BlockGroup::CoverBlock(int32_t first, int32_t last, BlockNumber number) {
  Cover(*indexes->covers, first, last, groupStart + number, groupStart);
}

void BlockGroup::EndBlock(const BlockRange& block, BlockNumber number) {
  if (MayGapFill(block)) AddEnding(*indexes->endings, block.last, groupStart + number, groupStart);
}

// After a merge changed a block: only what it grew by is new to the covers.
// A block that now starts at or below $BFFF may be gap filled from now on.
void BlockGroup::IndexGrownBlock(const BlockRange& before, const BlockRange& block, BlockNumber number) {
  if (!covered || (block.first == before.first && block.last == before.last)) return;
  if (block.first < before.first) CoverBlock(block.first, before.first - 1, number);
  if (block.last > before.last) CoverBlock(before.last + 1, block.last, number);
  if (ended) EndBlock(block, number);
}

// The first block of a short group that takes the range.
BlockGroup::BlockNumber BlockGroup::WalkForTaker(int32_t low, int32_t high, int32_t gapLow) const {
  for (BlockNumber number = 0; number < blocks.size(); ++number)
    if (Takes(blocks[number], low, high, gapLow)) return number;
  return noBlock;
}

// The earliest block of a long group that takes the range. The ending index
// takes the group at the first gap fill looked for.
BlockGroup::BlockNumber BlockGroup::SearchForTaker(int32_t low, int32_t high, int32_t gapLow) {
  Serial serial = EarliestCovering(*indexes->covers, std::max(low, 0), std::min(high, 0xFFFF), groupStart);
  if (gapLow < low) {
    if (!indexes->endings) indexes->endings = ZeroedTable<EndIndex>();
    if (!std::exchange(ended, true)) {
      for (BlockNumber each = 0; each < blocks.size(); ++each) EndBlock(blocks[each], each);
    }
    serial = std::min(serial, EarliestEnding(*indexes->endings, gapLow, low - 1, groupStart));
  }
  return serial == noSerial ? noBlock : static_cast<BlockNumber>(serial - groupStart);
}

}  // namespace repair
