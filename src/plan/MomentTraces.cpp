#include "plan/MomentTraces.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "plan/LabelledOperand.h"
#include "text/Hex.h"
#include "trace/CodeTracer.h"
#include "trace/Instruction.h"

namespace plan {

namespace {

// Whether the segment stores a byte of memory other than the vectors.
bool LoadsMemory(const xex::Segment& segment) {
  if (segment.IsPadding()) return false;
  for (uint32_t at = segment.first; at <= segment.last; ++at) {
    if (!IsLoaderVector(at) && !IsHardwareRegister(at)) return true;
  }
  return false;
}

void Own(const PlanState& state, SegmentOwners& owner, std::size_t s) {
  const xex::Segment& segment = state.load.scan.segments[s];
  if (!segment.IsPadding()) owner.Assign(segment.first, segment.last, static_cast<int32_t>(s));
}

// An opcode near the end of segment s whose instruction runs on into the next
// segment, which loads right after it and holds the rest at the moment of the
// trace: the code runs through the two.
void NoteSplit(PlanState& state, const trace::Memory& memory, const SegmentOwners& owner, std::size_t s,
               uint16_t at) {
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  const uint32_t last = segments[s].last;
  if (at + 2u <= last || s + 1 >= segments.size() || segments[s + 1].first != last + 1) return;
  const trace::Instruction instruction = trace::DecodeAt(memory, at);
  const uint32_t end = uint32_t{at} + instruction.length;  // past the instruction
  if (end <= last + 1 || end > trace::addressCount) return;
  for (uint32_t byte = last + 1; byte < end; ++byte) {
    if (owner[byte] != static_cast<int32_t>(s + 1) || IsLoaderVector(byte)) return;
  }
  SplitInstruction split{static_cast<uint32_t>(s), at, instruction.length, static_cast<uint8_t>(last + 1 - at), {}};
  for (uint32_t i = 0; i < instruction.length; ++i) split.bytes[i] = memory[at + i];
  state.tables.splits.push_back(split);
}

// The code of a trace names address, where it finds the segment that holds
// it at its moment: its label stands there, of an address that more than one
// segment loads. Where two moments' code names it in two segments, it stands
// where the first init call that names it sees it: the loader runs that code
// then, where the trace at the end (which comes first) may run code that
// hints name in the memory at the end only because it is still there.
void NoteSeen(PlanState& state, const SegmentOwners& owner, bool atInit, uint16_t address) {
  const int32_t seen = owner[address];
  if (seen < 0 || state.finalOwner[address] == state.firstLister[address] || state.seenAtInit.Test(address)) return;
  if (state.seenOwner.empty()) state.seenOwner.assign(trace::addressCount, -1);
  if (atInit) {
    state.seenOwner[address] = seen;
    state.seenAtInit.Set(address);
  } else if (state.seenOwner[address] < 0) {
    state.seenOwner[address] = seen;
  }
}

// The address the instruction at `at` names, as the listing labels it.
void NoteOperand(PlanState& state, const trace::Memory& memory, const SegmentOwners& owner, bool atInit,
                 uint16_t at) {
  const uint8_t opcode = memory[at];
  const uint8_t byte1 = memory[static_cast<uint16_t>(at + 1)];
  const uint8_t byte2 = memory[static_cast<uint16_t>(at + 2)];
  const auto named = LabelledOperand(cpu::OpcodeTable[opcode].mode, at, byte1, byte2, std::nullopt);
  if (!named) return;
  const uint16_t target = named->address;
  NoteSeen(state, owner, atInit, target);
  const int32_t seen = owner[target];
  if (seen < 0 || owner[at] < 0 || state.finalOwner[target] == state.firstLister[target]) return;
  const auto s = static_cast<std::size_t>(owner[at]);
  if (atInit) {
    const PlanSegment& segment = state.tables.segments[s];
    const auto byte = static_cast<std::size_t>(segment.bytes.data() - state.tables.storage.data()) + (at - segment.first);
    if (state.viewedAtInit.empty()) state.viewedAtInit.resize(state.tables.storage.size());
    if (state.viewedAtInit[byte]) return;
    state.viewedAtInit[byte] = true;
  }
  state.views.push_back({target, static_cast<uint32_t>(s), at, atInit, seen});
}

// What a trace found, in the segments that owned the bytes at its moment
// (that of an init call when atInit is set).
void Mark(PlanState& state, const trace::Memory& memory, const trace::TraceResult& result, const SegmentOwners& owner,
          bool atInit) {
  for (const uint16_t at : result.starts) {
    if (owner[at] < 0) continue;
    state.Byte(static_cast<std::size_t>(owner[at]), at) |= PlanSegment::reached;
    state.traced.Set(at);
    NoteSplit(state, memory, owner, static_cast<std::size_t>(owner[at]), at);
    NoteOperand(state, memory, owner, atInit, at);
  }
  for (const uint16_t at : result.entries) {
    if (owner[at] >= 0) state.entries.Set(at);
    NoteSeen(state, owner, atInit, at);
  }
  for (const trace::Pointer& pointer : result.pointers) {
    NoteSeen(state, owner, atInit, pointer.target);
    for (const auto& [at, high] : {std::pair(pointer.lowAt, false), std::pair(pointer.highAt, true)}) {
      if (owner[at] >= 0)
        state.tables.immediates.push_back(
            {static_cast<uint32_t>(owner[at]), at, pointer.target, high, pointer.use == trace::PointerUse::Return});
    }
  }
  for (const trace::TableByte& byte : result.tableBytes) {
    NoteSeen(state, owner, atInit, byte.target);
    if (owner[byte.address] >= 0)
      state.tables.tableHalves.push_back(
          {static_cast<uint32_t>(owner[byte.address]), byte.address, byte.target, byte.high, byte.beforeTarget});
  }
  for (const trace::DisplayList& list : result.displayLists) {
    for (const auto& [first, end] : list.pieces) {
      if (owner[first] >= 0) state.displayLists.emplace_back(static_cast<uint32_t>(owner[first]), first, end);
    }
    for (const uint16_t word : list.words) {
      if (owner[word] >= 0 && owner[word] == owner[word + 1])
        state.listWords.emplace_back(static_cast<uint32_t>(owner[word]), word);
    }
  }
  for (const uint16_t vector : result.vectors) {
    const auto target = static_cast<uint16_t>(memory[vector] | memory[static_cast<uint16_t>(vector + 1)] << 8);
    NoteSeen(state, owner, atInit, target);
    if (owner[vector] >= 0 && owner[vector] == owner[vector + 1])
      state.vectorWords.emplace_back(static_cast<uint32_t>(owner[vector]), vector);
  }
}

// The items of the hints that rule a trace, of one moment after another (0
// for the end, then the init calls in order), each moment's in the file's
// order, so that a file of many init calls costs one pass over them.
class MomentHints {
 public:
  explicit MomentHints(const Hints& hints)
      : hints(hints), ranges(InMomentOrder(hints.ranges)), entries(InMomentOrder(hints.entries)),
        inlines(InMomentOrder(hints.inlines)), runs(InMomentOrder(hints.runs)) {}

  // Whether the moment, at or after the last one asked, has items.
  bool Has(uint32_t moment) {
    Skip(moment);
    return Of(ranges, hints.ranges, rangeAt, moment) || Of(entries, hints.entries, entryAt, moment) ||
           Of(inlines, hints.inlines, inlineAt, moment) || Of(runs, hints.runs, runAt, moment);
  }

  // What the moment's items tell its trace: where data stops it, its entries
  // and inline routines, and the code of their ranges, decoded over the
  // memory of the trace, after the entries.
  void AddTo(uint32_t moment, trace::TraceInput& input) {
    Skip(moment);
    for (std::size_t i = rangeAt; Of(ranges, hints.ranges, i, moment); ++i) {
      const HintRange& range = hints.ranges[ranges[i]];
      if (range.kind == HintKind::Code) continue;
      input.dataStops.SetRange(range.first, range.last);
    }
    for (std::size_t i = entryAt; Of(entries, hints.entries, i, moment); ++i)
      input.trusted.push_back(hints.entries[entries[i]].address);
    input.namedEntries = input.trusted.size();
    for (std::size_t i = inlineAt; Of(inlines, hints.inlines, i, moment); ++i)
      input.inlineRoutines.emplace_back(hints.inlines[inlines[i]].address, hints.inlines[inlines[i]].rule);
    for (std::size_t i = rangeAt; Of(ranges, hints.ranges, i, moment); ++i) {
      const HintRange& range = hints.ranges[ranges[i]];
      if (range.kind != HintKind::Code) continue;
      for (uint32_t at = range.first; at <= range.last;) {
        input.trusted.push_back(static_cast<uint16_t>(at));
        at += trace::DecodeAt(*input.memory, static_cast<uint16_t>(at)).length;
      }
    }
  }

  // The code the moment's hints say runs elsewhere, entered at its first byte.
  std::vector<trace::CopiedCode> RunsOf(uint32_t moment) {
    Skip(moment);
    std::vector<trace::CopiedCode> copies;
    for (std::size_t i = runAt; Of(runs, hints.runs, i, moment); ++i) {
      const HintRuns& item = hints.runs[runs[i]];
      copies.push_back({item.first, item.last, item.at, {item.at}});
    }
    return copies;
  }

 private:
  template <typename Item>
  static bool Of(const std::vector<std::size_t>& order, const std::vector<Item>& items, std::size_t i,
                 uint32_t moment) {
    return i < order.size() && items[order[i]].moment == moment;
  }
  template <typename Item>
  static void SkipTo(const std::vector<std::size_t>& order, const std::vector<Item>& items, std::size_t& i,
                     uint32_t moment) {
    while (i < order.size() && items[order[i]].moment < moment) ++i;
  }
  void Skip(uint32_t moment) {
    SkipTo(ranges, hints.ranges, rangeAt, moment);
    SkipTo(entries, hints.entries, entryAt, moment);
    SkipTo(inlines, hints.inlines, inlineAt, moment);
    SkipTo(runs, hints.runs, runAt, moment);
  }

  const Hints& hints;
  std::vector<std::size_t> ranges, entries, inlines, runs;  // the items' indices by moment
  std::size_t rangeAt = 0, entryAt = 0, inlineAt = 0, runAt = 0;  // the first of the moment asked last
};

// The code that the trace's code copies to where it runs, and that the
// moment's hints say runs elsewhere: traced over the memory with the copy in
// place, from the addresses the code jumps or calls to there, and marked
// reached where it loads, in the segments that hold it at the moment.
void TraceCopies(PlanState& state, const trace::TraceInput& input, const trace::TraceResult& result,
                 const SegmentOwners& owner, uint32_t moment, MomentHints& moments) {
  // A hint of a copy that the trace finds itself enters it where the code
  // jumps; one the trace does not find, at its first byte.
  std::vector<trace::CopiedCode> copies = trace::FindCopiedCode(*input.memory, result.starts);
  for (trace::CopiedCode& hinted : moments.RunsOf(moment)) {
    const auto same = [&](const trace::CopiedCode& c) {
      return c.first == hinted.first && c.last == hinted.last && c.runAt == hinted.runAt;
    };
    if (std::none_of(copies.begin(), copies.end(), same)) copies.push_back(std::move(hinted));
  }
  for (const trace::CopiedCode& copy : copies) {
    if (state.budget == 0) return;
    bool loaded = true;
    for (uint32_t at = copy.first; at <= copy.last && loaded; ++at) loaded = owner[at] >= 0 && !IsLoaderVector(at);
    if (!loaded) continue;
    const uint32_t runLast = trace::RunAddressOf(copy, copy.last);
    auto moved = std::make_unique<trace::Memory>(*input.memory);
    std::copy_n(input.memory->begin() + copy.first, copy.last - copy.first + 1u, moved->begin() + copy.runAt);
    trace::TraceInput run;
    run.memory = moved.get();
    run.executable = input.executable;
    run.executable.SetRange(copy.runAt, runLast);
    run.trusted = copy.entries;
    const trace::TraceResult traced = trace::TraceCode(run, state.budget);
    CodeElsewhere elsewhere{moment, static_cast<uint32_t>(owner[copy.first]), copy};
    for (const uint16_t at : traced.starts) {
      const trace::Instruction instruction = trace::DecodeAt(*moved, at);
      if (at < copy.runAt || at > runLast || at + instruction.length - 1u > runLast) continue;
      const uint32_t loadAt = trace::LoadAddressOf(copy, at);
      state.Byte(static_cast<std::size_t>(owner[loadAt]), loadAt) |= PlanSegment::reached;
      state.traced.Set(loadAt);
      // The copy's own jumps and calls within it enter it too.
      const bool jumps = instruction.flow == cpu::Flow::Jump || instruction.flow == cpu::Flow::Call;
      if (jumps && instruction.target >= copy.runAt && instruction.target <= runLast)
        elsewhere.code.entries.push_back(instruction.target);
    }
    // The same copy that another moment's code made of the same segment is
    // the one found first, with the entries of both.
    const auto same = [&](const CodeElsewhere& e) {
      return e.segment == elsewhere.segment && e.code.first == copy.first && e.code.last == copy.last &&
             e.code.runAt == copy.runAt;
    };
    auto kept = std::find_if(state.elsewhere.begin(), state.elsewhere.end(), same);
    if (kept == state.elsewhere.end()) {
      kept = state.elsewhere.insert(kept, std::move(elsewhere));
    } else {
      kept->code.entries.insert(kept->code.entries.end(), elsewhere.code.entries.begin(), elsewhere.code.entries.end());
    }
    std::vector<uint16_t>& entries = kept->code.entries;
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  }
}

void TraceAtTheEnd(PlanState& state, MomentHints& moments) {
  const xex::Load& load = state.load;
  const Hints& hints = state.hints;
  trace::TraceInput input;
  input.memory = &load.memory;
  input.executable = load.loaded;
  for (uint32_t at = xex::runVector; at <= xex::initVector + 1u; ++at) input.executable.Reset(at);
  if (load.runAddress) input.trusted.push_back(*load.runAddress);
  moments.AddTo(0, input);
  const trace::TraceResult result = trace::TraceCode(input, state.budget);
  Mark(state, *input.memory, result, state.finalOwner, false);
  TraceCopies(state, input, result, state.finalOwner, 0, moments);
  // -infoout names the starts the trace found itself, so that -info, whose
  // ranges leave it nothing to find, labels them too.
  const std::size_t named = std::min(input.namedEntries, result.entries.size());
  state.foundEntries.assign(result.entries.begin() + static_cast<std::ptrdiff_t>(named), result.entries.end());
  std::sort(state.foundEntries.begin(), state.foundEntries.end());
  state.foundEntries.erase(std::unique(state.foundEntries.begin(), state.foundEntries.end()), state.foundEntries.end());
  std::erase_if(state.foundEntries, [&](uint16_t at) {
    return std::any_of(hints.entries.begin(), hints.entries.end(),
                       [at](const HintEntry& e) { return e.moment == 0 && e.address == at; });
  });
}

// Each init call over the memory it sees, with the hints of its moment. A
// call to the same address with no segment loaded since the last one, and no
// hints of its own, finds what that one found. A call that
// sees the final memory takes it instead of a replay of the load up to the
// call, and one after the last segment takes the final owners.
void TraceInitCalls(PlanState& state, MomentHints& moments) {
  const xex::Load& load = state.load;
  const std::size_t segmentCount = load.scan.segments.size();
  SegmentOwners owner;  // of the segments up to the call, when it is not the last
  std::size_t owned = 0;
  std::map<uint16_t, uint32_t> tracedAtVersion;  // of the init addresses traced
  uint32_t version = 1;
  std::size_t applied = 0;
  std::optional<xex::LoadReplay> replay;
  std::size_t replayed = 0;  // the events the replay reached
  uint32_t call = 0;  // from 1, as the hints count them
  for (std::size_t index = 0; index < load.events.size() && state.budget > 0; ++index) {
    const xex::LoadEvent& event = load.events[index];
    for (; applied <= event.segment; ++applied) {
      if (LoadsMemory(load.scan.segments[applied])) ++version;
    }
    if (event.kind != xex::EventKind::InitCall) continue;
    ++call;
    const bool hinted = moments.Has(call);
    const auto [at, added] = tracedAtVersion.emplace(event.first, version);
    if (!added && at->second == version && !hinted) continue;
    at->second = hinted ? 0 : version;
    trace::TraceInput input;
    if (!event.changedAfter) {
      input.memory = &load.memory;
      input.executable = load.loaded;
    } else {
      if (!replay) replay.emplace(state.file);
      for (; replayed <= index; ++replayed) replay->Next();
      input.memory = &replay->CurrentMemory();
      input.executable = replay->CurrentLoaded();
    }
    for (uint32_t at = xex::initVector; at <= xex::initVector + 1u; ++at) input.executable.Reset(at);
    input.trusted.push_back(event.first);
    moments.AddTo(call, input);
    const trace::TraceResult result = trace::TraceCode(input, state.budget);
    if (applied == segmentCount) {
      Mark(state, *input.memory, result, state.finalOwner, true);
      TraceCopies(state, input, result, state.finalOwner, call, moments);
      continue;
    }
    for (; owned < applied; ++owned) Own(state, owner, owned);
    Mark(state, *input.memory, result, owner, true);
    TraceCopies(state, input, result, owner, call, moments);
    // -infoout names the starts it found in memory that a later segment
    // changes, where the call's own ranges leave -info nothing to find.
    for (std::size_t e = std::min(input.namedEntries, result.entries.size()); e < result.entries.size(); ++e) {
      const uint16_t start = result.entries[e];
      if (owner[start] >= 0 && owner[start] != state.finalOwner[start]) state.foundInitEntries.push_back({start, 0, call});
    }
  }
}

}  // namespace

void TraceMoments(PlanState& state) {
  MomentHints moments(state.hints);
  TraceAtTheEnd(state, moments);
  TraceInitCalls(state, moments);
  // By the whole half, so that an immediate that two pointers share finds the
  // same one whatever else the traces found.
  std::vector<ImmediateHalf>& immediates = state.tables.immediates;
  const auto key = [](const ImmediateHalf& h) { return std::tuple(h.segment, h.instruction, h.high, h.target, h.returnAddress);
  };
  std::sort(immediates.begin(), immediates.end(),
            [&](const ImmediateHalf& a, const ImmediateHalf& b) { return key(a) < key(b); });
  immediates.erase(std::unique(immediates.begin(), immediates.end(),
                               [&](const ImmediateHalf& a, const ImmediateHalf& b) { return key(a) == key(b); }),
                   immediates.end());
  for (const ImmediateHalf& half : immediates) state.tables.sets->immediateInstructions.Set(half.instruction);
  // A byte two traces find in a table is the first one's.
  auto& halves = state.tables.tableHalves;
  const auto at = [](const TableHalf& half) { return std::pair(half.segment, half.address); };
  std::stable_sort(halves.begin(), halves.end(), [&](const TableHalf& a, const TableHalf& b) { return at(a) < at(b); });
  halves.erase(std::unique(halves.begin(), halves.end(),
                           [&](const TableHalf& a, const TableHalf& b) { return at(a) == at(b); }),
               halves.end());
  std::sort(state.listWords.begin(), state.listWords.end());
  state.listWords.erase(std::unique(state.listWords.begin(), state.listWords.end()), state.listWords.end());
  std::sort(state.vectorWords.begin(), state.vectorWords.end());
  state.vectorWords.erase(std::unique(state.vectorWords.begin(), state.vectorWords.end()), state.vectorWords.end());
  // Comments tell where the code that runs elsewhere runs, after the hints'
  // own: the whole of it at its first byte, each entry at its own.
  for (const CodeElsewhere& elsewhere : state.elsewhere) {
    const trace::CopiedCode& code = elsewhere.code;
    state.tables.comments.push_back({elsewhere.segment, code.first,
                                     "runs at $" + text::Hex(code.runAt, 4) + "-$" +
                                         text::Hex(static_cast<uint16_t>(trace::RunAddressOf(code, code.last)), 4)});
    state.commented.Set(code.first);
    for (const uint16_t entry : code.entries) {
      const auto at = static_cast<uint16_t>(trace::LoadAddressOf(code, entry));
      if (at == code.first) continue;
      state.tables.comments.push_back({elsewhere.segment, at, "runs at $" + text::Hex(entry, 4)});
      state.commented.Set(at);
    }
  }
  std::stable_sort(state.tables.comments.begin(), state.tables.comments.end(),
                   [](const PlanComment& a, const PlanComment& b) {
                     return std::pair(a.segment, a.address) < std::pair(b.segment, b.address);
                   });
  std::vector<SplitInstruction>& splits = state.tables.splits;
  const auto place = [](const SplitInstruction& a) { return std::pair(a.segment, a.address); };
  std::sort(splits.begin(), splits.end(), [&](const auto& a, const auto& b) { return place(a) < place(b); });
  splits.erase(std::unique(splits.begin(), splits.end(), [&](const auto& a, const auto& b) { return place(a) == place(b); }),
               splits.end());
}

}  // namespace plan
