/*
 * Cuts each segment's bytes into listing lines by flagging the first byte of every line. A first
 * pass turns words that a label would cut into plain data, and a second walks the segment line by
 * line over the resulting roles. PlaceLabels reads these flags, so they must be set before it
 * runs.
 */
#include "trace/LineStarts.h"

#include <algorithm>
#include <vector>

namespace trace {

namespace {

constexpr std::size_t dataLineBytes = 8;
constexpr std::size_t textLineBytes = 64;  // a string is one line, as it is written

void StartLines(PlanState& state, std::size_t s) {
  PlanSegment& segment = state.tables.segments[s];
  const auto role = [&](uint32_t i) { return static_cast<ByteRole>(segment.bytes[i] & PlanSegment::roleMask); };
  const auto labelAt = [&](uint32_t i) { return state.BreaksDataAt(segment.first + i); };
  const uint32_t size = static_cast<uint32_t>(segment.bytes.size());
  // The bytes of an instruction that runs on into the next segment are a line
  // of their own, and so are those it ends at this one's start.
  const auto split = [&](uint32_t i) { return (segment.bytes[i] & PlanSegment::split) != 0; };
  const std::vector<SplitInstruction>& splits = state.tables.splits;
  const auto found = std::lower_bound(splits.begin(), splits.end(), s,
                                      [](const SplitInstruction& x, std::size_t wanted) { return x.segment < wanted; });
  // With no split in this segment the value is size, which no byte index reaches.
  const uint32_t splitStart = found != splits.end() && found->segment == s ? found->address - segment.first : size;
  for (uint32_t i = 0; i + 1 < size; ++i) {
    // A line cannot begin inside a word, so a label on the high byte costs the pair its word role.
    if (role(i) == ByteRole::Word && labelAt(i + 1)) {
      segment.bytes[i] = static_cast<uint8_t>(ByteRole::Data);
      segment.bytes[i + 1] = static_cast<uint8_t>(ByteRole::Data);
      // -infoout keeps it a word, so that -info wants its label again.
      if (state.finalOwner[segment.first + i] == static_cast<int32_t>(s)) {
        state.splitWords.set(segment.first + i);
        state.splitWords.set(segment.first + i + 1);
      }
    }
  }
  uint32_t i = 0;
  while (i < size) {
    const uint32_t address = segment.first + i;
    if (IsLoaderVector(address)) {
      ++i;
      continue;
    }
    segment.bytes[i] |= PlanSegment::lineStart;
    const ByteRole first = role(i);
    uint32_t next = i + 1;
    // Labels on operand bytes do not break an instruction; PlaceLabels defines those from the
    // line's start.
    if (first == ByteRole::Instruction) {
      while (next < size && role(next) == ByteRole::Operand) ++next;
    } else {
      const ByteRole same = first == ByteRole::Word ? ByteRole::WordHigh : first;
      const bool text = first == ByteRole::Text || first == ByteRole::Screen;
      const std::size_t lineBytes = text ? textLineBytes : dataLineBytes;
      const auto continues = [&](uint32_t j) {
        if (j >= size || j - i >= lineBytes || IsLoaderVector(segment.first + j) || labelAt(j)) return false;
        // Two split pieces that touch carry the same flag, so only the splitStart test parts them.
        if (split(j) != split(i) || j == splitStart) return false;
        const ByteRole r = role(j);
        // Even offsets must hold low bytes and odd ones high bytes; the limit of 8 therefore ends
        // a line after four whole words.
        if (first == ByteRole::Word) return r == ((j - i) % 2 == 0 ? ByteRole::Word : ByteRole::WordHigh);
        return r == same;
      };
      while (continues(next)) ++next;
    }
    i = next;
  }
}

}  // namespace

void SetLineStarts(PlanState& state) {
  for (std::size_t s = 0; s < state.tables.segments.size(); ++s) StartLines(state, s);
}

}  // namespace trace
