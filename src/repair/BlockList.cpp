#include "repair/BlockList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/RunSettings.h"
#include "file/Console.h"
#include "file/File.h"

namespace {

enum class MergeRule { None, GapFill, AdjoinsAfter, AdjoinsBefore, LiesInside, CoversStart, CoversEnd };

// Nodes are numbered in list order from 0 after each flush.
using NodeNumber = uint32_t;
constexpr NodeNumber noNode = UINT32_MAX;

struct MergeMatch {
  BlockRange* node = nullptr;
  MergeRule rule = MergeRule::None;
  NodeNumber number = noNode;
};

// The lowest address after which -gaps may fill: a gap fill extends only nodes
// that end at or above $03FF and start at or below $BFFF.
constexpr int32_t gapFillLowestLast = 0x03FF;
constexpr int32_t gapFillHighestFirst = 0xBFFF;

// The lowest last address of a node that may be gap filled up to first: the
// fill loads the gap, and zeros stored into the hardware registers act, so
// for a range above them only a node that ends at or above $D7FF qualifies.
int32_t LowestGapFilledLast(int32_t first) {
  return first > hardwareFirst ? hardwareLast : gapFillLowestLast;
}

// The rule by which node takes first..last, in the order the rules are tried.
// Addresses are widened so that $FFFF + 1 and $0000 - 1 do not wrap.
MergeRule RuleFor(const BlockRange& node, int32_t first, int32_t last) {
  const int32_t nodeFirst = node.first;
  const int32_t nodeLast = node.last;
  if (nodeLast >= LowestGapFilledLast(first) && nodeFirst <= gapFillHighestFirst && first > nodeLast + 1 &&
      first - nodeLast - 1 < runSettings.gapLength)
    return MergeRule::GapFill;
  if (first == nodeLast + 1) return MergeRule::AdjoinsAfter;
  if (last == nodeFirst - 1) return MergeRule::AdjoinsBefore;
  if (nodeFirst <= first && last <= nodeLast) return MergeRule::LiesInside;
  if (first <= nodeFirst && nodeFirst <= last) return MergeRule::CoversStart;
  if (first <= nodeLast && nodeLast <= last) return MergeRule::CoversEnd;
  return MergeRule::None;
}

// A hostile file can fill the list with 32,768 one-byte blocks and then send
// millions of segments that only the last of them takes, so in a long list the
// earliest node that takes a range is found through two indexes over the
// address space instead of a walk. A short list is walked: a file of an init
// vector after every segment or two makes millions of lists of a node or two,
// and indexing each would cost more than walking it.
//
// Rules 2 to 6 take a node exactly when it meets F-1..L+1: a node ending at F-1
// or starting at L+1 adjoins, and any other node meeting the range overlaps it
// at its start, at its end or around it. Rule 1 takes a node that starts at or
// below $BFFF and ends in max($03FF, F-gapLength)..F-2, and so never a node
// that one of the others takes. The earliest candidate of the two is the node,
// and the rules, tried on it alone, tell which one takes it.
//
// The indexes name nodes by serial: nodes are counted from 1 across all lists,
// so that an entry below the serial of the list's first node is left from an
// earlier list and counts as empty. A flush then has nothing to clear, and the
// tables start as zero pages that a run which merges little never touches.
// Until the flush nodes only grow, so entries are only ever lowered.
using Serial = uint64_t;
constexpr Serial noSerial = UINT64_MAX;

// Returns whether the entry changed.
bool LowerEntry(Serial& entry, Serial serial, Serial listStart) {
  if (entry >= listStart && entry <= serial) return false;
  entry = serial;
  return true;
}

void LowerFromEntry(Serial& earliest, Serial entry, Serial listStart) {
  earliest = std::min(earliest, entry >= listStart ? entry : noSerial);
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

constexpr int32_t Vertex(int32_t level, int32_t address) {
  return levelStart[level] + (address >> (fanOutBits * level));
}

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

// For every address, the earliest node covering it. A range is stored at the
// vertices that tile it (whole, above the addresses) and at them and all their
// ancestors (some), without pushing anything down. An ancestor of a tile is not
// inside the range, so it holds an end of it: the ancestors are those of the
// two ends.
struct CoverIndex {
  std::array<Serial, vertexCount> some;                       // a node covers part of the vertex
  std::array<Serial, vertexCount - addressSpaceSize> whole;  // a node covers all of the vertex
};

void Cover(CoverIndex& index, int32_t first, int32_t last, Serial serial, Serial listStart) {
  // A vertex whose some holds the node already has it in all its ancestors.
  for (int32_t level = 1; level < levelCount && LowerEntry(index.some[Vertex(level, first)], serial, listStart);
       ++level) {
  }
  for (int32_t level = 1; level < levelCount && LowerEntry(index.some[Vertex(level, last)], serial, listStart);
       ++level) {
  }
  ForEachTile(first, last, [&](int32_t vertex, int32_t level) {
    LowerEntry(index.some[vertex], serial, listStart);
    if (level > 0) LowerEntry(index.whole[vertex - addressSpaceSize], serial, listStart);
  });
}

// The earliest node covering any address of first..last.
Serial EarliestCovering(const CoverIndex& index, int32_t first, int32_t last, Serial listStart) {
  Serial earliest = noSerial;
  // A node stored above the tiling covers a whole vertex that holds an end.
  for (int32_t level = 1; level < levelCount; ++level) {
    LowerFromEntry(earliest, index.whole[Vertex(level, first) - addressSpaceSize], listStart);
    LowerFromEntry(earliest, index.whole[Vertex(level, last) - addressSpaceSize], listStart);
  }
  ForEachTile(first, last,
              [&](int32_t vertex, int32_t) { LowerFromEntry(earliest, index.some[vertex], listStart); });
  return earliest;
}

// For every address, the earliest node that ended there and may be gap filled
// (starts at or below $BFFF, which stays so), in a binary tree whose vertex
// holds the earliest of its leaves: a gap fill may reach back across most of
// the address space. A node that grew past an address keeps its entry there:
// when a gap fill could reach the old end, the node either ends within the
// reach now or meets the range, and is taken either way.
constexpr int32_t leaves = addressSpaceSize;  // tree vertices 1..2*leaves-1, leaf of address a at leaves+a

using EndIndex = std::array<Serial, 2 * leaves>;

void AddEnding(EndIndex& index, int32_t address, Serial serial, Serial listStart) {
  for (int32_t vertex = leaves + address; vertex > 0 && LowerEntry(index[vertex], serial, listStart); vertex >>= 1) {
  }
}

Serial EarliestEnding(const EndIndex& index, int32_t first, int32_t last, Serial listStart) {
  Serial earliest = noSerial;
  for (int32_t low = leaves + first, high = leaves + last + 1; low < high; low >>= 1, high >>= 1) {
    if (low & 1) LowerFromEntry(earliest, index[low++], listStart);
    if (high & 1) LowerFromEntry(earliest, index[--high], listStart);
  }
  return earliest;
}

// Each index is built when first needed, from the nodes as they are then: the
// covers once the list grows past walkedBlockLimit, the endings at the first
// gap fill looked for.
struct BlockIndex {
  std::vector<BlockRange*> nodes;  // by number, so in list order
  Serial listStart = 1;            // the serial of nodes[0]
  bool covered = false;
  bool ended = false;
  CoverIndex covers;
  EndIndex endings;
};

BlockIndex blockIndex;

Serial SerialOf(NodeNumber number) { return blockIndex.listStart + number; }

bool MayGapFill(const BlockRange& node) { return node.first <= gapFillHighestFirst; }

// The index belongs to the list that runSettings.blockList heads; a list that
// was flushed (or dropped with the settings) starts a new one.
void ForgetFlushedBlocks() {
  if (runSettings.blockList != nullptr || blockIndex.nodes.empty()) return;
  blockIndex.listStart += blockIndex.nodes.size();
  blockIndex.nodes.clear();
  blockIndex.covered = false;
  blockIndex.ended = false;
}

void CoverNode(int32_t first, int32_t last, NodeNumber number) {
  Cover(blockIndex.covers, first, last, SerialOf(number), blockIndex.listStart);
}

void EndNode(const BlockRange& node, NodeNumber number) {
  if (MayGapFill(node)) AddEnding(blockIndex.endings, node.last, SerialOf(number), blockIndex.listStart);
}

void AddNode(BlockRange& node) {
  const auto number = static_cast<NodeNumber>(blockIndex.nodes.size());
  blockIndex.nodes.push_back(&node);
  if (blockIndex.covered) {
    CoverNode(node.first, node.last, number);
    if (blockIndex.ended) EndNode(node, number);
  } else if (blockIndex.nodes.size() > walkedBlockLimit) {
    // A node's present range covers all that it ever covered.
    blockIndex.covered = true;
    for (NodeNumber each = 0; each <= number; ++each)
      CoverNode(blockIndex.nodes[each]->first, blockIndex.nodes[each]->last, each);
  }
}

// After a merge changed node from before: only what it grew by is new to the
// covers. A node that now starts at or below $BFFF may be gap filled from now on.
void IndexGrownNode(const BlockRange& before, const BlockRange& node, NodeNumber number) {
  if (!blockIndex.covered || (node.first == before.first && node.last == before.last)) return;
  if (node.first < before.first) CoverNode(node.first, before.first - 1, number);
  if (node.last > before.last) CoverNode(before.last + 1, node.last, number);
  if (blockIndex.ended) EndNode(node, number);
}

// The nodes that take first..last by some rule: those that meet low..high, and
// those that may be gap filled and end in gapLow..low-1 (none without -gaps).
struct Reach {
  int32_t low;
  int32_t high;
  int32_t gapLow;
};

Reach ReachOf(uint16_t first, uint16_t last) {
  return {first - 1, last + 1, std::max(LowestGapFilledLast(first), first - int32_t{runSettings.gapLength})};
}

// Either kind starts at or below high and ends at or above the lower of low
// and gapLow; of those, one that ends below low must be one to gap fill.
bool Takes(const BlockRange& node, const Reach& reach) {
  const int32_t nodeLast = node.last;
  return node.first <= reach.high && nodeLast >= std::min(reach.low, reach.gapLow) &&
         (nodeLast >= reach.low || MayGapFill(node));
}

// The first node of a short list that takes the range.
NodeNumber WalkForMergingBlock(const Reach& reach) {
  NodeNumber number = 0;
  for (const BlockRange* node = runSettings.blockList; node != nullptr; node = node->next, ++number)
    if (Takes(*node, reach)) return number;
  return noNode;
}

// The earliest node that may be gap filled and ends in first..last.
Serial EarliestGapFilled(int32_t first, int32_t last) {
  if (!std::exchange(blockIndex.ended, true)) {
    for (NodeNumber each = 0; each < blockIndex.nodes.size(); ++each) EndNode(*blockIndex.nodes[each], each);
  }
  return EarliestEnding(blockIndex.endings, first, last, blockIndex.listStart);
}

// The earliest node of a long list that takes the range.
NodeNumber SearchForMergingBlock(const Reach& reach) {
  Serial serial = EarliestCovering(blockIndex.covers, std::max(reach.low, 0), std::min(reach.high, 0xFFFF),
                                   blockIndex.listStart);
  if (reach.gapLow < reach.low) serial = std::min(serial, EarliestGapFilled(reach.gapLow, reach.low - 1));
  return serial == noSerial ? noNode : static_cast<NodeNumber>(serial - blockIndex.listStart);
}

// The earliest node in list order that takes the range, and by which rule.
MergeMatch FindMergingBlock(uint16_t first, uint16_t last) {
  const Reach reach = ReachOf(first, last);
  const NodeNumber number = blockIndex.covered ? SearchForMergingBlock(reach) : WalkForMergingBlock(reach);
  if (number == noNode) return {};
  BlockRange* const node = blockIndex.nodes[number];
  return {node, RuleFor(*node, first, last), number};
}

std::string_view MergeReport(MergeRule rule) {
  switch (rule) {
    case MergeRule::GapFill: return "\t\tBlock merges with a previous block (gap fill)\n";
    case MergeRule::AdjoinsAfter: return "\t\tBlock merges with a previous block\n";
    case MergeRule::AdjoinsBefore: return "\t\tBlock merges with a previous block (unexpected ordering)\n";
    case MergeRule::LiesInside: return "\t\tWarning:  Completely overlaps a previous block--merged\n";
    case MergeRule::CoversStart:
    case MergeRule::CoversEnd: return "\t\tWarning:  Partially overlaps a previous block--merged\n";
    case MergeRule::None: break;
  }
  return {};
}

void Merge(BlockRange& node, MergeRule rule, uint16_t first, uint16_t last) {
  switch (rule) {
    case MergeRule::GapFill:
    case MergeRule::AdjoinsAfter:
      node.last = last;
      break;
    case MergeRule::AdjoinsBefore:
      node.first = first;
      break;
    case MergeRule::LiesInside:
    case MergeRule::None:
      break;
    case MergeRule::CoversStart:
      node.first = first;
      if (last > node.last) node.last = last;
      break;
    case MergeRule::CoversEnd:
      node.last = last;
      if (first < node.first) node.first = first;
      break;
  }
}

// Released nodes are kept for the lists to come: a file of an init vector after
// every segment or two would otherwise allocate and release millions.
std::vector<std::unique_ptr<BlockRange>> spareNodes;

BlockRange* NewNode(uint16_t first, uint16_t last) {
  if (spareNodes.empty()) return new (std::nothrow) BlockRange{nullptr, first, last};
  BlockRange* const node = spareNodes.back().release();
  spareNodes.pop_back();
  *node = {nullptr, first, last};
  return node;
}

// The node that took the latest range handed over.
BlockRange* latestTaker = nullptr;

void Append(uint16_t first, uint16_t last) {
  BlockRange* const node = NewNode(first, last);
  if (node == nullptr) {
    console::ErrF("Unable to alloc memory--aborted\n");
    std::exit(-1);
  }
  if (runSettings.blockList == nullptr) {
    runSettings.blockList = node;
  } else {
    blockIndex.nodes.back()->next = node;
  }
  AddNode(*node);
  latestTaker = node;
}

// Writes first..last as a segment: its two addresses, then its bytes from the image.
void WriteSegment(CGenFile& file, uint16_t first, uint16_t last) {
  file.WriteWord(first);
  file.WriteWord(last);
  file.Write(runSettings.image + first, RangeLength(first, last), nullptr);
}

// With -split every range handed over also becomes a load file of its own.
void WriteBlockFile(uint16_t first, uint16_t last) {
  std::array<char, 16> name;
  std::snprintf(name.data(), name.size(), "blk%04X.blk", runSettings.blockFileNumber);
  ++runSettings.blockFileNumber;
  const FileId existing = IdentifyPath(name.data());
  const char* refusal = SameFile(existing, runSettings.sourceId) ? "source"
                        : SameFile(existing, runSettings.destId) ? "destination"
                                                                 : nullptr;
  if (refusal != nullptr) {
    console::ErrF("Refusing to overwrite the %s file %s\n", refusal, name.data());
    runSettings.outputFailed = 1;
    return;
  }
  CFile file;
  if (file.OpenWrite(name.data())) {
    file.WriteWord(0xFFFF);
    WriteSegment(file, first, last);
    file.Close();
    if (!file.WriteFailed()) return;
  }
  console::ErrF("Unable to write file %s\n", name.data());
  runSettings.outputFailed = 1;
}

// Writes the list, the node held back (if any) after all others, and empties it.
void WriteList(CGenFile& dest, BlockRange* heldBack) {
  BlockRange* node = runSettings.blockList;
  while (node != nullptr) {
    if (runSettings.destOpen && node != heldBack) WriteSegment(dest, node->first, node->last);
    BlockRange* const next = node->next;
    if (node != heldBack) spareNodes.emplace_back(node);
    node = next;
  }
  if (heldBack != nullptr) {
    if (runSettings.destOpen) WriteSegment(dest, heldBack->first, heldBack->last);
    spareNodes.emplace_back(heldBack);
  }
  runSettings.blockList = nullptr;
  latestTaker = nullptr;
}

}  // namespace

void AddBlock(uint16_t first, uint16_t last) {
  if (runSettings.split) WriteBlockFile(first, last);
  ForgetFlushedBlocks();
  const MergeMatch match = FindMergingBlock(first, last);
  if (match.node == nullptr) {
    Append(first, last);
    return;
  }
  latestTaker = match.node;
  const BlockRange before = *match.node;
  Merge(*match.node, match.rule, first, last);
  IndexGrownNode(before, *match.node, match.number);
  if (!runSettings.silent) {
    console::Out(runSettings.linePrefix);
    console::Out(MergeReport(match.rule));
  }
}

void WriteBlocks(CGenFile& dest) { WriteList(dest, nullptr); }

void WriteInitGroup(CGenFile& dest) { WriteList(dest, latestTaker); }
