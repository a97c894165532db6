#pragma once
// The repaired load file, planned from the file's reading alone: every range
// that loading hands over, in load order, and how it merged; then the blocks
// of the repaired file, in the order they are written. The repaired file, the
// block files of -split and the batch check's "would the repair change it" all
// come from this one plan.
//
// Ranges merge with an earlier block of their group where they adjoin or
// overlap it, or, with -gaps, follow it after a short gap. A group ends at an
// init vector (the loader calls the routine at once, so the rest of the group
// is written before the block that holds the vector) and around a segment that
// touches the hardware registers, which is a group of its own in file order.
// The run vector is added once, after the last segment.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "repair/BlockGroup.h"
#include "xex/LoadScan.h"

namespace repair {

// How a segment's bytes are handed over, in order. The run vector is cut out,
// the bytes after the init vector go before it, and the part that holds the
// init vector ends the group.
enum class PieceKind : uint8_t {
  Plain,            // bytes that hold no vector
  AfterInitVector,  // the bytes after INITAD in a segment that holds it
  InitVector,       // up to and including INITAD: the group ends after it
};

struct Piece {
  uint16_t first;
  uint16_t last;
  PieceKind kind;
};

// At most three: below RUNAD, after INITAD, up to INITAD. None for a segment of
// just the run vector or for $0000-$0000, which loads nothing.
struct SegmentPieces {
  Piece pieces[3];
  uint8_t count = 0;
};

SegmentPieces CutSegment(const xex::Segment& segment);

// A range handed over to the blocks, in load order.
struct HandOver {
  uint16_t first;
  uint16_t last;
  std::size_t segment;  // the segment it came from; segments.size() for the run vector at the end
  MergeRule rule;
};

// A block of the repaired file, with the bytes that the address image holds
// once `loaded` segments have been loaded.
struct Block {
  uint16_t first;
  uint16_t last;
  std::size_t loaded;
};

struct RepairPlan {
  std::vector<HandOver> handOvers;
  std::vector<Block> blocks;  // in the order they are written
  bool outOfMemory = false;   // the plan could not be made: nothing else holds
};

// The plan made a segment at a time, as the file is read. Throws
// std::bad_alloc when memory runs out.
class RepairPlanner {
 public:
  explicit RepairPlanner(uint16_t gapLength) : group(gapLength) {}

  // Plans the segment with that index: appends the ranges it hands over to
  // handOvers, and the blocks of the groups it ends to blocks.
  void Add(const xex::Segment& segment, std::size_t index, std::vector<HandOver>& handOvers,
           std::vector<Block>& blocks);
  // After the last of `segments` segments: the run vector and the last group.
  void Finish(std::size_t segments, std::vector<HandOver>& handOvers, std::vector<Block>& blocks);

 private:
  void EndGroup(std::size_t loaded, bool initVectorLast, std::vector<Block>& blocks);

  BlockGroup group;
  std::vector<BlockRange> ended;
  bool runVectorSeen = false;
};

// The segments read before the fault, if any; gapLength as -gaps gives it.
RepairPlan PlanRepair(const xex::LoadScan& scan, uint16_t gapLength);

// Whether the repaired file differs from the file: it is the same exactly when
// the file has one header, no fault and no padding, and the plan writes its
// segments as they are, in their order.
bool RepairedDiffers(const xex::LoadScan& scan, const RepairPlan& plan);

}  // namespace repair
