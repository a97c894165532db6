/*
 * Tests the user's hints against what the load really holds, then writes them into the plan state.
 * CheckHints changes nothing in the state and yields the complaint with the lowest line number.
 * ForceHints relies on that check having passed, since it turns a comment's owner into a segment
 * index without testing it. Both take hints moment by moment, 0 for the end and then the init
 * calls, and ask MomentOwners which segment holds an address at that moment.
 */
#include "plan/PlanHints.h"

#include <algorithm>
#include <optional>
#include <string>

#include "plan/LabelNames.h"

namespace plan {

namespace {

// Drops the first character of the generated label and keeps the next four, so messages write an
// address with the same digits as the listing's labels.
std::string LabelDigits(uint16_t value) {
  const GeneratedName name = GeneratedLabel(value);
  return std::string(name.data() + 1, 4);
}

Forced ForcedOf(HintKind kind) {
  switch (kind) {
    case HintKind::Code: return Forced::Code;
    case HintKind::Data: return Forced::Data;
    case HintKind::Text: return Forced::Text;
    case HintKind::Words: return Forced::Words;
    case HintKind::Screen: return Forced::Screen;
  }
  // Reached only by a value outside the enumerators, which then forces nothing.
  return Forced::None;
}

// A comment's text holds no backslash and no "/*" (IsCommentText).
std::string SafeNameComment(std::string_view name, std::string_view original) {
  std::string shown(original);
  for (std::size_t at = 0; at < shown.size(); ++at) {
    const bool opensComment = shown[at] == '/' && at + 1 < shown.size() && shown[at + 1] == '*';
    if (shown[at] == '\\' || shown[at] < ' ' || shown[at] > '~' || opensComment) shown[at] = '?';
  }
  return std::string(name) + ": " + shown + " in the symbol file";
}

std::string MomentText(uint32_t moment) {
  return moment == 0 ? std::string("at the end") : "at init " + std::to_string(moment);
}

}  // namespace

// Returns 1 when every hint holds and leaves error untouched; returns 0 with error filled
// otherwise.
int CheckHints(const PlanState& state, HintError& error) {
  std::optional<HintError> first;
  const auto report = [&first](uint32_t line, std::string text) {
    if (!first || line < first->line) first = HintError{line, std::move(text)};
  };
  const std::size_t calls = state.initCalls.size();
  // Whether the item's moment is one of the file's; reports it when not.
  const auto known = [&](uint32_t moment, uint32_t line) {
    // Calls count from 1 and 0 is the end, so a file with 3 calls accepts moments 0 to 3.
    if (moment <= calls) return true;
    report(line, "no init call " + std::to_string(moment) + " (the file makes " + std::to_string(calls) + ")");
    return false;
  };
  MomentOwners owners(state);
  // Loaded when the moment's code runs, and no vector: where code may start.
  const auto executable = [&](uint32_t moment, uint16_t address) {
    return moment == 0 ? state.Executable(address) : owners.At(moment)[address] >= 0 && !IsLoaderVector(address);
  };
  // A range may cover bytes that nothing loads; only its moment must exist.
  for (const HintRange& range : state.hints.ranges) known(range.moment, range.line);
  for (const HintLabel& label : state.hints.labels) known(label.moment, label.line);
  for (const std::size_t i : InMomentOrder(state.hints.entries)) {
    const HintEntry& entry = state.hints.entries[i];
    // known comes first so that the owners are never asked about a call the file does not make.
    if (known(entry.moment, entry.line) && !executable(entry.moment, entry.address))
      report(entry.line, "entry " + LabelDigits(entry.address) + " lies in no block loaded " + MomentText(entry.moment));
  }
  for (const std::size_t i : InMomentOrder(state.hints.inlines)) {
    const HintInline& routine = state.hints.inlines[i];
    if (known(routine.moment, routine.line) && !executable(routine.moment, routine.address))
      report(routine.line,
             "inline " + LabelDigits(routine.address) + " lies in no block loaded " + MomentText(routine.moment));
  }
  for (const std::size_t i : InMomentOrder(state.hints.comments)) {
    const HintComment& comment = state.hints.comments[i];
    if (!known(comment.moment, comment.line)) continue;
    if (owners.At(comment.moment)[comment.address] < 0 || IsLoaderVector(comment.address))
      report(comment.line, "comment " + LabelDigits(comment.address) + " lies in no loaded block" +
                               (comment.moment == 0 ? std::string() : " " + MomentText(comment.moment)));
  }
  for (const std::size_t i : InMomentOrder(state.hints.runs)) {
    const HintRuns& runs = state.hints.runs[i];
    if (!known(runs.moment, runs.line)) continue;
    const SegmentOwners& owner = owners.At(runs.moment);
    // The counter is wider than an address, so a range that ends at $FFFF still ends the loop.
    for (uint32_t at = runs.first; at <= runs.last; ++at) {
      if (owner[at] >= 0 && !IsLoaderVector(at)) continue;
      const std::string range = LabelDigits(runs.first) + "-" + LabelDigits(runs.last);
      report(runs.line, "runs " + range + " holds " + LabelDigits(static_cast<uint16_t>(at)) +
                            ", which no block loads " + MomentText(runs.moment));
      // One report per hint, naming its first byte that is not loaded.
      break;
    }
  }
  if (!first) return 1;
  error = *first;
  return 0;
}

void ForceHints(PlanState& state) {
  // Stays empty when there are no ranges at all, but gets its full size even if every range
  // belongs to an init call.
  if (!state.hints.ranges.empty()) state.forced.assign(trace::addressCount, Forced::None);
  MomentOwners owners(state);
  for (const std::size_t i : InMomentOrder(state.hints.ranges)) {
    const HintRange& range = state.hints.ranges[i];
    if (range.moment == 0) {
      // Ranges of one moment come in file order, so where two overlap the later one wins.
      for (uint32_t at = range.first; at <= range.last; ++at) state.forced[at] = ForcedOf(range.kind);
      continue;
    }
    // An init call's range rules the bytes of the segments that hold them at its call.
    if (state.momentForced.empty()) state.momentForced.assign(state.tables.storage.size(), Forced::None);
    const SegmentOwners& owner = owners.At(range.moment);
    for (uint32_t at = range.first; at <= range.last; ++at) {
      if (owner[at] < 0) continue;
      // The index is the segment's offset in the shared storage plus the distance into the
      // segment: with its bytes at offset 256 and first at $2000, address $2005 gives 261.
      const PlanSegment& segment = state.tables.segments[static_cast<std::size_t>(owner[at])];
      state.momentForced[static_cast<std::size_t>(segment.bytes.data() - state.tables.storage.data()) +
                         (at - segment.first)] = ForcedOf(range.kind);
    }
  }
  // Each comment stands in the segment that holds its address at its moment
  // (at the end, the one that loads it last), in the file's order.
  const std::vector<HintComment>& comments = state.hints.comments;
  // Owners are looked up in moment order but the comments are pushed in file order, so the
  // segments are kept here in between. An address without an owner would turn from -1 into a huge
  // index.
  std::vector<uint32_t> homes(comments.size());
  for (const std::size_t i : InMomentOrder(comments))
    homes[i] = static_cast<uint32_t>(owners.At(comments[i].moment)[comments[i].address]);
  for (std::size_t i = 0; i < comments.size(); ++i) {
    state.tables.comments.push_back({homes[i], comments[i].address, comments[i].text});
    state.commented.Set(comments[i].address);
  }
  // A symbol file's name that the listing writes in a safe form, or that
  // takes the place of an Atari name, is told where the address is listed;
  // an equate's Atari name stands on the equate's line.
  for (const HintLabel& label : state.hints.labels) {
    if ((label.original.empty() && label.atari.empty()) || !state.Labelable(label.address)) continue;
    // Uses the owner at the end, whatever moment the label names; an address nothing loads gets no
    // comment.
    const int32_t home = owners.At(0)[label.address];
    if (home < 0) continue;
    const auto segment = static_cast<uint32_t>(home);
    if (!label.original.empty())
      state.tables.comments.push_back({segment, label.address, SafeNameComment(label.name, label.original)});
    if (!label.atari.empty())
      state.tables.comments.push_back({segment, label.address, label.name + ": " + label.atari + " in the Atari symbols"});
    state.commented.Set(label.address);
  }
  // Must be stable: comments on one address keep the order they were pushed in, the hints' own
  // before the notes on names.
  std::stable_sort(state.tables.comments.begin(), state.tables.comments.end(),
                   [](const PlanComment& a, const PlanComment& b) {
                     return std::pair(a.segment, a.address) < std::pair(b.segment, b.address);
                   });
}

}  // namespace plan
