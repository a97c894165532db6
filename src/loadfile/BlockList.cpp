#include "loadfile/BlockList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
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

// The rule by which node takes first..last, in the order the rules are tried.
// Addresses are widened so that $FFFF + 1 and $0000 - 1 do not wrap.
MergeRule RuleFor(const BlockRange& node, int32_t first, int32_t last) {
  const int32_t nodeFirst = node.first;
  const int32_t nodeLast = node.last;
  if (nodeLast >= gapFillLowestLast && nodeFirst <= gapFillHighestFirst && first > nodeLast + 1 &&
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
// millions of segments that only the last of them takes, so the earliest node
// that takes a range is found through two indexes over the address space
// instead of a walk, by node number. Until the flush nodes only grow, so index
// entries are only ever lowered, and the flush undoes just the entries that
// were set.
//
// Rules 2 to 6 take a node exactly when it meets F-1..L+1: a node ending at F-1
// or starting at L+1 adjoins, and any other node meeting the range overlaps it
// at its start, at its end or around it. Rule 1 takes a node that starts at or
// below $BFFF and ends in max($03FF, F-gapLength)..F-2, and so never a node
// that one of the others takes. The earliest candidate of the two is the node,
// and the rules, tried on it alone, tell which one takes it.

constexpr int32_t leaves = addressSpaceSize;  // tree vertices 1..2*leaves-1, leaf of address a at leaves+a

// An index entry holds a node number plus one, so that 0 is "no node": the
// tables then start as zero pages that a run which merges little never touches,
// instead of 1.5 MB to fill before every run.
using IndexEntry = uint32_t;
constexpr IndexEntry emptyEntry = 0;

void Lower(NodeNumber& earliest, NodeNumber number) {
  if (number < earliest) earliest = number;
}

void LowerFromEntry(NodeNumber& earliest, IndexEntry entry) {
  if (entry != emptyEntry) Lower(earliest, NodeNumber{entry - 1});
}

void LowerEntry(IndexEntry& entry, NodeNumber number) {
  if (entry == emptyEntry || number + 1 < entry) entry = number + 1;
}

// For every address, the smallest number of a node covering it. A range is
// stored at the vertices that tile it (whole) and at all their ancestors
// (some), without pushing anything down.
struct CoverIndex {
  std::array<IndexEntry, 2 * leaves> whole;  // a node covers all of the vertex
  std::array<IndexEntry, 2 * leaves> some;   // a node covers part of the vertex
  std::vector<int32_t> setVertices;          // since the last flush
};

void LowerSome(CoverIndex& index, int32_t vertex, NodeNumber number) {
  if (index.some[vertex] == emptyEntry) index.setVertices.push_back(vertex);
  LowerEntry(index.some[vertex], number);
}

void Cover(CoverIndex& index, int32_t first, int32_t last, NodeNumber number) {
  for (int32_t low = leaves + first, high = leaves + last + 1; low < high; low >>= 1, high >>= 1) {
    if (low & 1) {
      LowerEntry(index.whole[low], number);
      LowerSome(index, low++, number);
    }
    if (high & 1) {
      LowerEntry(index.whole[--high], number);
      LowerSome(index, high, number);
    }
  }
  // Every ancestor of a tiling vertex lies on the path of one of the two ends.
  for (int32_t vertex = (leaves + first) >> 1; vertex > 0; vertex >>= 1) LowerSome(index, vertex, number);
  for (int32_t vertex = (leaves + last) >> 1; vertex > 0; vertex >>= 1) LowerSome(index, vertex, number);
}

// The smallest number of a node covering any address of first..last.
NodeNumber EarliestCovering(const CoverIndex& index, int32_t first, int32_t last) {
  NodeNumber earliest = noNode;
  // A node stored above the tiling covers a whole vertex that holds an end.
  for (int32_t vertex = (leaves + first) >> 1; vertex > 0; vertex >>= 1) LowerFromEntry(earliest, index.whole[vertex]);
  for (int32_t vertex = (leaves + last) >> 1; vertex > 0; vertex >>= 1) LowerFromEntry(earliest, index.whole[vertex]);
  for (int32_t low = leaves + first, high = leaves + last + 1; low < high; low >>= 1, high >>= 1) {
    if (low & 1) LowerFromEntry(earliest, index.some[low++]);
    if (high & 1) LowerFromEntry(earliest, index.some[--high]);
  }
  return earliest;
}

void ClearCovers(CoverIndex& index) {
  for (const int32_t vertex : index.setVertices) {
    index.whole[vertex] = emptyEntry;
    index.some[vertex] = emptyEntry;
  }
  index.setVertices.clear();
}

// For every address, the smallest number of a node that ended there since the
// flush and may be gap filled (starts at or below $BFFF, which stays so). A
// node that grew past an address keeps its entry there: when a gap fill could
// reach the old end, the node either ends within the reach now or meets the
// range, and is taken either way.
struct EndIndex {
  std::array<IndexEntry, 2 * leaves> earliest;
  std::vector<int32_t> setVertices;  // since the last flush
};

void AddEnding(EndIndex& index, int32_t address, NodeNumber number) {
  for (int32_t vertex = leaves + address; vertex > 0; vertex >>= 1) {
    IndexEntry& entry = index.earliest[vertex];
    if (entry != emptyEntry && entry <= number + 1) break;
    if (entry == emptyEntry) index.setVertices.push_back(vertex);
    entry = number + 1;
  }
}

NodeNumber EarliestEnding(const EndIndex& index, int32_t first, int32_t last) {
  NodeNumber earliest = noNode;
  for (int32_t low = leaves + first, high = leaves + last + 1; low < high; low >>= 1, high >>= 1) {
    if (low & 1) LowerFromEntry(earliest, index.earliest[low++]);
    if (high & 1) LowerFromEntry(earliest, index.earliest[--high]);
  }
  return earliest;
}

void ClearEndings(EndIndex& index) {
  for (const int32_t vertex : index.setVertices) index.earliest[vertex] = emptyEntry;
  index.setVertices.clear();
}

struct BlockIndex {
  std::vector<BlockRange*> nodes;  // by number, so in list order
  CoverIndex covers;
  EndIndex endings;
};

BlockIndex blockIndex;

bool MayGapFill(const BlockRange& node) { return node.first <= gapFillHighestFirst; }

// The index belongs to the list that runSettings.blockList heads; a list that
// was flushed (or dropped with the settings) starts a new one.
void ForgetFlushedBlocks() {
  if (runSettings.blockList != nullptr || blockIndex.nodes.empty()) return;
  blockIndex.nodes.clear();
  ClearCovers(blockIndex.covers);
  ClearEndings(blockIndex.endings);
}

void IndexNewNode(BlockRange& node) {
  const auto number = static_cast<NodeNumber>(blockIndex.nodes.size());
  blockIndex.nodes.push_back(&node);
  Cover(blockIndex.covers, node.first, node.last, number);
  if (MayGapFill(node)) AddEnding(blockIndex.endings, node.last, number);
}

// After a merge changed node from before.
void IndexGrownNode(const BlockRange& before, const BlockRange& node, NodeNumber number) {
  if (node.first == before.first && node.last == before.last) return;
  Cover(blockIndex.covers, node.first, node.last, number);
  if (MayGapFill(node)) AddEnding(blockIndex.endings, node.last, number);
}

// The earliest node in list order that takes the range, and by which rule.
MergeMatch FindMergingBlock(uint16_t first, uint16_t last) {
  NodeNumber number = EarliestCovering(blockIndex.covers, std::max(first - 1, 0), std::min(last + 1, 0xFFFF));
  const int32_t lowestGapFillLast = std::max(gapFillLowestLast, first - int32_t{runSettings.gapLength});
  const int32_t highestGapFillLast = first - 2;
  if (runSettings.gapLength > 0 && lowestGapFillLast <= highestGapFillLast)
    Lower(number, EarliestEnding(blockIndex.endings, lowestGapFillLast, highestGapFillLast));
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

void Append(uint16_t first, uint16_t last) {
  auto* node = new (std::nothrow) BlockRange{nullptr, first, last};
  if (node == nullptr) {
    console::ErrF("Unable to alloc memory--aborted\n");
    std::exit(-1);
  }
  if (runSettings.blockList == nullptr) {
    runSettings.blockList = node;
  } else {
    blockIndex.nodes.back()->next = node;
  }
  IndexNewNode(*node);
}

int32_t RangeLength(uint16_t first, uint16_t last) { return int32_t{last} - first + 1; }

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

}  // namespace

void AddBlock(uint16_t first, uint16_t last) {
  if (runSettings.split) WriteBlockFile(first, last);
  ForgetFlushedBlocks();
  const MergeMatch match = FindMergingBlock(first, last);
  if (match.node == nullptr) {
    Append(first, last);
    return;
  }
  const BlockRange before = *match.node;
  Merge(*match.node, match.rule, first, last);
  IndexGrownNode(before, *match.node, match.number);
  if (!runSettings.silent) {
    console::Out(runSettings.linePrefix);
    console::Out(MergeReport(match.rule));
  }
}

void WriteBlocks(CGenFile& dest) {
  BlockRange* node = runSettings.blockList;
  while (node != nullptr) {
    if (runSettings.destOpen) WriteSegment(dest, node->first, node->last);
    BlockRange* const next = node->next;
    delete node;
    node = next;
  }
  runSettings.blockList = nullptr;
}
