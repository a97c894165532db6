/*
 * Checks the hints against the loaded file, then turns them into tables by address. CheckHints
 * must succeed before ForceHints runs, since ForceHints takes the final owner of a comment's
 * address as its segment without testing for -1.
 */
#include "trace/PlanHints.h"

#include <algorithm>
#include <optional>
#include <string>

#include "trace/LabelNames.h"

namespace trace {

namespace {

std::string LabelDigits(uint16_t value) {
  // Skips the name's first character and keeps the four after it, so that the messages show the
  // bare address.
  const GeneratedName name = GeneratedLabel(value);
  return std::string(name.data() + 1, 4);
}

Forced ForcedOf(HintKind kind) {
  switch (kind) {
    case HintKind::Code: return Forced::Code;
    case HintKind::Data: return Forced::Data;
    case HintKind::Text: return Forced::Text;
    case HintKind::Words: return Forced::Words;
  }
  return Forced::None;
}

}  // namespace

int CheckHints(const PlanState& state, HintError& error) {
  std::optional<HintError> first;
  const auto report = [&first](uint32_t line, std::string text) {
    if (!first || line < first->line) first = HintError{line, std::move(text)};
  };
  for (const HintEntry& entry : state.hints.entries) {
    if (!state.Executable(entry.address))
      report(entry.line, "entry " + LabelDigits(entry.address) + " lies in no block loaded at the end");
  }
  for (const HintInline& routine : state.hints.inlines) {
    if (!state.Executable(routine.address))
      report(routine.line, "inline " + LabelDigits(routine.address) + " lies in no block loaded at the end");
  }
  for (const HintComment& comment : state.hints.comments) {
    if (comment.address >= addressCount || state.finalOwner[comment.address] < 0 || IsLoaderVector(comment.address))
      report(comment.line, "comment " + LabelDigits(comment.address) + " lies in no loaded block");
  }
  if (!first) return 1;
  error = *first;
  return 0;
}

void ForceHints(PlanState& state) {
  state.forced.assign(addressCount, Forced::None);
  for (const HintRange& range : state.hints.ranges) {
    // Where ranges overlap, the later one in the hints wins. The 32-bit counter lets a range that
    // ends at $FFFF finish.
    for (uint32_t at = range.first; at <= range.last; ++at) state.forced[at] = ForcedOf(range.kind);
  }
  // Each comment stands in the segment that loads its address last.
  for (const HintComment& comment : state.hints.comments) {
    state.tables.comments.push_back(
        {static_cast<uint32_t>(state.finalOwner[comment.address]), comment.address, comment.text});
    state.commented.set(comment.address);
  }
  // Stable, so that several comments on one address keep their order from the hints.
  std::stable_sort(state.tables.comments.begin(), state.tables.comments.end(),
                   [](const PlanComment& a, const PlanComment& b) {
                     return std::pair(a.segment, a.address) < std::pair(b.segment, b.address);
                   });
}

}  // namespace trace
