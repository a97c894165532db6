#include "repair/RepairPlan.h"

#include <new>

#include "xex/AtariFacts.h"

namespace repair {
namespace {

using xex::initVector;
using xex::runVector;

// Loads the scan's segments into groups of blocks, in file order.
class Planner {
 public:
  Planner(RepairPlan& plan, uint16_t gapLength) : plan(plan), group(gapLength) {}

  void AddRange(uint16_t first, uint16_t last, std::size_t segment) {
    plan.handOvers.push_back({first, last, segment, group.Add(first, last)});
  }

  // Writes the group with the image as `loaded` segments leave it.
  void EndGroup(std::size_t loaded, bool initVectorLast) {
    ended.clear();
    group.End(initVectorLast, ended);
    for (const BlockRange& block : ended) plan.blocks.push_back({block.first, block.last, loaded});
  }

 private:
  RepairPlan& plan;
  BlockGroup group;
  std::vector<BlockRange> ended;
};

void PlanSegments(const xex::LoadScan& scan, Planner& planner) {
  const std::vector<xex::Segment>& segments = scan.segments;
  bool runVectorSeen = false;
  for (std::size_t index = 0; index < segments.size(); ++index) {
    const xex::Segment& segment = segments[index];
    // A store into a hardware register acts at once (PORTB switches banks and
    // ROM), so such a segment is a group of its own, loaded in file order: what
    // came before is written with the bytes it had before the store.
    if (segment.TouchesHardware()) planner.EndGroup(index, false);
    runVectorSeen = runVectorSeen || segment.TouchesRunVector();
    const SegmentPieces cut = CutSegment(segment);
    for (uint8_t piece = 0; piece < cut.count; ++piece) {
      const Piece& each = cut.pieces[piece];
      planner.AddRange(each.first, each.last, index);
      // The loader calls the init routine here: nothing merges across it.
      if (each.kind == PieceKind::InitVector) planner.EndGroup(index + 1, true);
    }
    if (segment.TouchesHardware()) planner.EndGroup(index + 1, false);
  }
  // The run vector goes last, once, with the value the image holds at the end.
  if (runVectorSeen) planner.AddRange(runVector, runVector + 1, segments.size());
  planner.EndGroup(segments.size(), false);
}

}  // namespace

SegmentPieces CutSegment(const xex::Segment& segment) {
  SegmentPieces cut;
  auto add = [&cut](uint16_t first, uint16_t last, PieceKind kind) { cut.pieces[cut.count++] = {first, last, kind}; };
  uint16_t first = segment.first;
  uint16_t last = segment.last;
  if (segment.TouchesRunVector()) {
    // The run vector itself is added once, after the last segment.
    if (first >= runVector && last <= runVector + 1) return cut;
    if (first == runVector || first == runVector + 1) {
      first = initVector;
    } else if (last == runVector || last == runVector + 1) {
      last = runVector - 1;
    } else {
      add(first, runVector - 1, PieceKind::Plain);
      first = initVector;
    }
  }
  if (first <= initVector + 1 && last >= initVector) {
    if (last > initVector + 1) {
      add(initVector + 2, last, PieceKind::AfterInitVector);
      last = initVector + 1;
    }
    add(first, last, PieceKind::InitVector);
    return cut;
  }
  if (!segment.IsPadding()) add(first, last, PieceKind::Plain);
  return cut;
}

RepairPlan PlanRepair(const xex::LoadScan& scan, uint16_t gapLength) {
  RepairPlan plan;
  try {
    Planner planner(plan, gapLength);
    PlanSegments(scan, planner);
  } catch (const std::bad_alloc&) {
    plan = RepairPlan{};
    plan.outOfMemory = true;
  }
  return plan;
}

bool RepairedDiffers(const xex::LoadScan& scan, const RepairPlan& plan) {
  if (scan.fault.code != xex::FaultCode::None || plan.blocks.size() != scan.segments.size()) return true;
  for (std::size_t index = 0; index < plan.blocks.size(); ++index) {
    const xex::Segment& segment = scan.segments[index];
    const Block& block = plan.blocks[index];
    if (segment.afterRepeatedHeader || block.first != segment.first || block.last != segment.last) return true;
  }
  return false;
}

}  // namespace repair
