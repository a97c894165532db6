#include "repair/RepairPlan.h"

#include <new>

#include "xex/AtariFacts.h"

namespace repair {
namespace {

using xex::initVector;
using xex::runVector;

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

void RepairPlanner::EndGroup(std::size_t loaded, bool initVectorLast, std::vector<Block>& blocks) {
  ended.clear();
  group.End(initVectorLast, ended);
  for (const BlockRange& block : ended) blocks.push_back({block.first, block.last, loaded});
}

void RepairPlanner::Add(const xex::Segment& segment, std::size_t index, std::vector<HandOver>& handOvers,
                        std::vector<Block>& blocks) {
  // A store into a hardware register acts at once (PORTB switches banks and
  // ROM), so such a segment is a group of its own, loaded in file order: what
  // came before is written with the bytes it had before the store.
  if (segment.TouchesHardware()) EndGroup(index, false, blocks);
  runVectorSeen = runVectorSeen || segment.TouchesRunVector();
  const SegmentPieces cut = CutSegment(segment);
  for (uint8_t piece = 0; piece < cut.count; ++piece) {
    const Piece& each = cut.pieces[piece];
    handOvers.push_back({each.first, each.last, index, group.Add(each.first, each.last)});
    // The loader calls the init routine here: nothing merges across it.
    if (each.kind == PieceKind::InitVector) EndGroup(index + 1, true, blocks);
  }
  if (segment.TouchesHardware()) EndGroup(index + 1, false, blocks);
}

void RepairPlanner::Finish(std::size_t segments, std::vector<HandOver>& handOvers, std::vector<Block>& blocks) {
  // The run vector goes last, once, with the value the image holds at the end.
  if (runVectorSeen) handOvers.push_back({runVector, runVector + 1, segments, group.Add(runVector, runVector + 1)});
  EndGroup(segments, false, blocks);
}

RepairPlan PlanRepair(const xex::LoadScan& scan, uint16_t gapLength) {
  RepairPlan plan;
  try {
    RepairPlanner planner(gapLength);
    for (std::size_t index = 0; index < scan.segments.size(); ++index)
      planner.Add(scan.segments[index], index, plan.handOvers, plan.blocks);
    planner.Finish(scan.segments.size(), plan.handOvers, plan.blocks);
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
