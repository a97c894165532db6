#pragma once
// The listing plan while its stages work on it: the load, the hints, the
// tables the finished plan holds, and what each stage leaves for the next.
//
// The stages, in order: CheckHints and ForceHints (PlanHints.h), TraceMoments
// (MomentTraces.h), ClassifyBytes (ByteClassification.h), SetLineStarts
// (LineStarts.h), PlaceLabels (LabelPlacement.h), NameLabels (LabelNaming.h),
// FindCrossReferences (CrossReferences.h) and, for -infoout, SummarizeFound (FoundHints.h).

#include <algorithm>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "trace/AddressSpace.h"
#include "trace/CopiedCode.h"
#include "plan/HintsFile.h"
#include "plan/PlanTables.h"
#include "plan/SegmentOwners.h"
#include "xex/LoadModel.h"

namespace plan {

// Enough for tens of init routines over a full memory; a file with thousands
// of init calls gets its first ones traced and the rest listed as data.
inline constexpr uint64_t planTraceBudget = uint64_t{1} << 24;

// RUNAD and INITAD: the loader's, listed as its directives, never as bytes.
inline bool IsLoaderVector(uint32_t address) { return address >= xex::runVector && address <= xex::initVector + 1; }
inline bool IsHardwareRegister(uint32_t address) {
  return address >= xex::hardwareFirst && address <= xex::hardwareLast;
}

// What the hints make of a byte of the memory at the end.
enum class Forced : uint8_t { None, Code, Data, Text, Words, Screen };

// Code that runs at other addresses than those it loads at: copied there by
// the code of a moment, or so the hints say.
struct CodeElsewhere {
  uint32_t moment = 0;   // the init call whose code copies it, from 1; 0 for the end
  uint32_t segment = 0;  // that holds its first byte then
  trace::CopiedCode code;
};

struct PlanState {
  // Loads the file in the model and lays out the plan's segments, all bytes
  // data, with the segment that loads each address last and the first that
  // lists it.
  PlanState(std::span<const uint8_t> file, const Hints& hints);

  uint8_t& Byte(std::size_t s, uint32_t address) {
    PlanSegment& segment = tables.segments[s];
    return segment.bytes[address - segment.first];
  }
  ByteRole Role(std::size_t s, uint32_t address) const { return tables.segments[s].RoleAt(address); }
  void SetRole(std::size_t s, uint32_t address, ByteRole role) {
    uint8_t& byte = Byte(s, address);
    byte = static_cast<uint8_t>((byte & ~PlanSegment::roleMask) | static_cast<uint8_t>(role));
  }

  // The hints rule the bytes of the memory at the end, which are those the
  // last segment to load them holds, and those of an init call's memory,
  // which its ranges name in the segments that hold them then.
  Forced ForcedIn(std::size_t s, uint32_t address) const {
    if (hints.ranges.empty()) return Forced::None;
    if (!momentForced.empty()) {
      const PlanSegment& segment = tables.segments[s];
      const Forced kind = momentForced[static_cast<std::size_t>(segment.bytes.data() - tables.storage.data()) +
                                       (address - segment.first)];
      if (kind != Forced::None) return kind;
    }
    return finalOwner[address] == static_cast<int32_t>(s) ? forced[address] : Forced::None;
  }
  bool IsForcedData(std::size_t s, uint32_t address) const {
    const Forced kind = ForcedIn(s, address);
    return kind != Forced::None && kind != Forced::Code;
  }

  // A label may stand at the address: it is listed, and no hardware register.
  bool Labelable(uint32_t address) const {
    return address < trace::addressCount && listed.Test(address) && !IsHardwareRegister(address);
  }
  // Loaded at the end, and no vector: where code may start.
  bool Executable(uint32_t address) const {
    return address < trace::addressCount && load.loaded.Test(address) && !IsLoaderVector(address);
  }
  // indexed: wanted by an indexed operand (LDA tab+1,X), which reads a table
  // from the side and need not split it.
  void Want(uint16_t address, bool indexed = false) {
    if (!Labelable(address)) return;
    if (!indexed) {
      inTable.Reset(address);
    } else if (!wanted.Test(address)) {
      inTable.Set(address);
    }
    wanted.Set(address);
  }
  // A data line breaks at a wanted label, unless only indexed operands want
  // it and the byte before it has a label: then it is defined from the line's
  // start (L2F25 = table+1), and the table stays whole.
  // A hints comment breaks it too. The address is below addressCount.
  bool BreaksDataAt(uint32_t address) const {
    if (commented.Test(address)) return true;
    return wanted.Test(address) && !(inTable.Test(address) && address > 0 && wanted.Test(address - 1));
  }

  std::span<const uint8_t> file;
  const Hints& hints;
  xex::Load load;
  PlanTables tables;
  uint64_t budget = planTraceBudget;
  trace::AddressSet listed;  // listed on lines of some segment
  trace::AddressSet traced;  // an opcode of the code at some moment
  trace::AddressSet wanted;  // gets a label
  trace::AddressSet inTable;  // wanted by indexed operands only
  trace::AddressSet commented;  // where a comment of the hints stands
  trace::AddressSet
      skipOpcodes;  // in the memory at the end, a BIT's opcode listed as a byte before the instruction it hides
  std::vector<std::pair<uint32_t, uint16_t>> earlierSkipOpcodes;  // those a later segment overwrites, by segment and address
  trace::AddressSet entries;      // where a trace started code: each gets a label
  std::vector<uint16_t> foundEntries;  // those the trace at the end found itself, for -infoout
  std::vector<HintEntry> foundInitEntries;  // those init calls found in memory a later segment changes, likewise
  trace::AddressSet splitWords;   // in the memory at the end, a table's word that a label splits into two bytes
  SegmentOwners finalOwner;   // the segment that loads the address last, or -1
  SegmentOwners firstLister;  // the first segment that lists it, or -1
  std::vector<Forced> forced;        // by address, once ForceHints ran; empty without ranges
  std::vector<Forced> momentForced;  // by byte of the storage, for the ranges of init calls; empty without them
  std::vector<std::size_t> initCalls;  // the load's events that call init, in order: call n is initCalls[n-1]
  std::vector<CrossReference> uses;  // of the wanted labels, as ClassifyBytes finds them
  std::vector<std::pair<uint32_t, uint16_t>> vectorWords;  // the segment and address of each word JMP (vector) reads
  // Of the display lists the code sets: the segment and address of each LMS
  // or jump address, and of each list's bytes, first to end.
  std::vector<std::pair<uint32_t, uint16_t>> listWords;
  std::vector<std::tuple<uint32_t, uint16_t, uint32_t>> displayLists;
  // By address, of those that more than one segment loads, the segment that
  // the code naming it sees when it runs, or -1: the first init call's view,
  // else the end's. Empty until the first such address.
  std::vector<int32_t> seenOwner;
  trace::AddressSet seenAtInit;  // seenOwner holds an init call's view
  // Of the instructions whose operand names such an address, the segment
  // each sees there at the end and at the first init call that runs it, for
  // a second label where two moments' code sees two segments.
  struct SeenView {
    uint16_t target = 0;
    uint32_t segment = 0;  // of the instruction
    uint16_t from = 0;
    bool atInit = false;
    int32_t seen = -1;
    auto operator<=>(const SeenView&) const = default;
  };
  std::vector<SeenView> views;
  std::vector<bool> viewedAtInit;  // by byte of the storage: the instruction there has its init call's view
  std::vector<CodeElsewhere> elsewhere;  // in the order the traces found them
};

// The segment that holds each address, or -1, at the moments the hints name:
// init call n (from 1, at most initCalls.size()) or the end (0). Asked in
// increasing order of call, each step applies only the segments loaded since
// the last, so that a file of many init calls costs one pass.
class MomentOwners {
 public:
  explicit MomentOwners(const PlanState& state) : state(state) {}
  // Valid until the next call.
  const SegmentOwners& At(uint32_t moment);

 private:
  const PlanState& state;
  SegmentOwners owner;
  std::size_t applied = 0;  // the segments in owner
  uint32_t reached = 0;     // the call owner is at
};

// The indices of items in increasing order of their moment, and in the file's
// order within one: the order to ask MomentOwners in.
template <typename Item>
std::vector<std::size_t> InMomentOrder(const std::vector<Item>& items) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return items[a].moment < items[b].moment; });
  return order;
}

}  // namespace plan
