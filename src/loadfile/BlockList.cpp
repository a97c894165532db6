#include "loadfile/BlockList.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "driver/RunSettings.h"
#include "file/Console.h"
#include "file/File.h"

namespace {

enum class MergeRule { None, GapFill, AdjoinsAfter, AdjoinsBefore, LiesInside, CoversStart, CoversEnd };

struct MergeMatch {
  BlockRange* node = nullptr;
  MergeRule rule = MergeRule::None;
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

// The earliest node in list order that takes the range, and by which rule.
MergeMatch FindMergingBlock(uint16_t first, uint16_t last) {
  for (BlockRange* node = runSettings.blockList; node != nullptr; node = node->next) {
    const MergeRule rule = RuleFor(*node, first, last);
    if (rule != MergeRule::None) return {node, rule};
  }
  return {};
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
  // The tail is only trusted while the list is not empty.
  static BlockRange* tail = nullptr;
  if (runSettings.blockList == nullptr) {
    runSettings.blockList = node;
  } else {
    tail->next = node;
  }
  tail = node;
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
  const MergeMatch match = FindMergingBlock(first, last);
  if (match.node == nullptr) {
    Append(first, last);
    return;
  }
  Merge(*match.node, match.rule, first, last);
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
