#include "plan/LineStarts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace plan {

namespace {

constexpr std::size_t dataLineBytes = 8;
constexpr std::size_t textLineBytes = 64;  // a string is one line, as it is written

// Whether one of the eight bytes has the role Word: words come in tables,
// so most runs of eight are passed over at once. A byte's role bits equal
// Word's where they are zero after the exclusive or, which the sum finds.
bool HoldsAWordRole(const uint8_t* bytes) {
  constexpr uint64_t roleBits = 0x0101010101010101 * PlanSegment::roleMask;
  constexpr uint64_t wordRoles = 0x0101010101010101 * static_cast<uint8_t>(ByteRole::Word);
  uint64_t eight = 0;
  std::memcpy(&eight, bytes, sizeof eight);
  const uint64_t apart = (eight & roleBits) ^ wordRoles;
  return ((apart - 0x0101010101010101) & ~apart & 0x8080808080808080) != 0;
}

// How many of the eight bytes, from the first, have the role and the split
// bit of like: the bytes of a line but for its end, eight compared at once.
uint32_t SameKindRun(const uint8_t* bytes, uint8_t like) {
  constexpr uint64_t eachByte = 0x0101010101010101;
  constexpr uint8_t kind = PlanSegment::roleMask | PlanSegment::split;
  uint64_t eight = 0;  // the first byte lowest, whatever the host's order
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&eight, bytes, sizeof eight);
  } else {
    for (int k = 7; k >= 0; --k) eight = eight << 8 | bytes[k];
  }
  const uint64_t apart = (eight & (eachByte * kind)) ^ (eachByte * (like & kind));
  // The top bit of every byte that differs, found from the lowest.
  const uint64_t differing = (((apart & (eachByte * 0x7F)) + eachByte * 0x7F) | apart) & (eachByte * 0x80);
  return differing == 0 ? 8 : static_cast<uint32_t>(std::countr_zero(differing)) / 8;
}

// Where data lines break, for a label or a comment: the addresses with
// either are few, and are found from a line on a set bit at a time. Asked in
// increasing order, each answer serves until a line passes it.
class DataBreaks {
 public:
  // end: where the segment's addresses end.
  DataBreaks(const PlanState& state, uint32_t end) : state(state), end(end) {}

  // The first address from from on where a data line breaks, or end.
  uint32_t From(uint32_t from) {
    if (from >= searched && from <= found) return found;
    searched = from;
    for (found = from; found < end; ++found) {
      found = std::min(wanted.From(state.wanted, found, end), commented.From(state.commented, found, end));
      if (found == end || state.BreaksDataAt(found)) break;
    }
    return found;
  }

 private:
  // The first address of a set from an address on, asked in increasing order.
  struct Cursor {
    uint32_t From(const trace::AddressSet& set, uint32_t from, uint32_t end) {
      if (!started || from > next) next = set.FirstIn(from, end);
      started = true;
      return next;
    }
    uint32_t next = 0;
    bool started = false;
  };

  const PlanState& state;
  const uint32_t end;
  Cursor wanted, commented;
  uint32_t searched = 1;  // found is the first break from searched on
  uint32_t found = 0;
};

void StartLines(PlanState& state, std::size_t s) {
  PlanSegment& segment = state.tables.segments[s];
  // The segment's bytes through a pointer of its own, which the stores to
  // them do not make the compiler read again.
  uint8_t* const bytes = segment.bytes.data();
  const uint32_t segmentFirst = segment.first;
  const auto role = [bytes](uint32_t i) { return static_cast<ByteRole>(bytes[i] & PlanSegment::roleMask); };
  const auto labelAt = [&](uint32_t i) { return state.BreaksDataAt(segmentFirst + i); };
  const uint32_t size = static_cast<uint32_t>(segment.bytes.size());
  // The bytes of an instruction that runs on into the next segment are a line
  // of their own, and so are those it ends at this one's start.
  const auto split = [bytes](uint32_t i) { return (bytes[i] & PlanSegment::split) != 0; };
  const std::vector<SplitInstruction>& splits = state.tables.splits;
  const auto found = std::lower_bound(splits.begin(), splits.end(), s,
                                      [](const SplitInstruction& x, std::size_t wanted) { return x.segment < wanted; });
  const uint32_t splitStart = found != splits.end() && found->segment == s ? found->address - segmentFirst : size;
  for (uint32_t i = 0; i + 1 < size; ++i) {
    if (i + 8 < size && !HoldsAWordRole(bytes + i)) {
      i += 7;
      continue;
    }
    if (role(i) == ByteRole::Word && labelAt(i + 1)) {
      bytes[i] = static_cast<uint8_t>(ByteRole::Data);
      bytes[i + 1] = static_cast<uint8_t>(ByteRole::Data);
      // -infoout keeps it a word, so that -info wants its label again.
      if (state.finalOwner[segmentFirst + i] == static_cast<int32_t>(s)) {
        state.splitWords.Set(segmentFirst + i);
        state.splitWords.Set(segmentFirst + i + 1);
      }
    }
  }
  DataBreaks breaks(state, segmentFirst + size);
  uint32_t i = 0;
  while (i < size) {
    const uint32_t address = segmentFirst + i;
    if (IsLoaderVector(address)) {
      ++i;
      continue;
    }
    bytes[i] |= PlanSegment::lineStart;
    const ByteRole first = role(i);
    uint32_t next = i + 1;
    if (first == ByteRole::Instruction) {
      while (next < size && role(next) == ByteRole::Operand) ++next;
    } else {
      const ByteRole same = first == ByteRole::Word ? ByteRole::WordHigh : first;
      const bool text = first == ByteRole::Text || first == ByteRole::Screen;
      // The line ends at its length, at a label, at the vectors and where
      // the bytes of an instruction that runs on into the next segment start.
      uint32_t end = std::min({size, i + static_cast<uint32_t>(text ? textLineBytes : dataLineBytes),
                               breaks.From(address + 1) - segmentFirst});
      if (address < xex::runVector) end = std::min(end, xex::runVector - segmentFirst);
      if (splitStart > i) end = std::min(end, splitStart);
      const bool splitLine = split(i);
      const auto continues = [&](uint32_t j) {
        if (j >= end || split(j) != splitLine) return false;
        const ByteRole r = role(j);
        return first == ByteRole::Word ? r == ((j - i) % 2 == 0 ? ByteRole::Word : ByteRole::WordHigh) : r == same;
      };
      while (first != ByteRole::Word && next < end && next + 8 <= size) {
        const uint32_t alike = SameKindRun(bytes + next, bytes[i]);
        next = std::min(end, next + alike);
        if (alike < 8) break;
      }
      while (continues(next)) ++next;
    }
    i = next;
  }
}

}  // namespace

void SetLineStarts(PlanState& state) {
  for (std::size_t s = 0; s < state.tables.segments.size(); ++s) StartLines(state, s);
}

}  // namespace plan
