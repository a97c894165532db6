#pragma once
// The traced listing of a whole load file, worked out before its first line
// is printed: for every byte of every segment whether it is an instruction,
// text, a word or a plain byte, where its lines begin, and the labels.
//
// The code is found by tracing each moment of the load: each init address
// over the memory as it is when the loader calls it, the run address (and the
// hints) over the memory as it is at the end. A byte is code in the segment
// that had loaded it at the moment a trace ran through it, so a segment that
// a later one overwrites keeps what its own moment made of it.
//
// The plan is built in stages over a PlanState (PlanState.h lists them); this
// is the finished plan, read by the listing.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "plan/HintsFile.h"
#include "plan/LabelNames.h"
#include "plan/LabelledOperand.h"
#include "plan/PlanTables.h"

namespace plan {

class ListingPlan {
 public:
  ListingPlan() = default;
  // Takes the tables a plan's stages made, straight into the plan: their
  // sets of addresses are copied once.
  void Take(PlanTables&& made) { tables = std::move(made); }

  ByteRole RoleAt(std::size_t segment, uint16_t address) const { return tables.segments[segment].RoleAt(address); }
  bool LineStartsAt(std::size_t segment, uint16_t address) const {
    return tables.segments[segment].LineStartsAt(address);
  }
  // Where the line of segment that begins at address ends: at the next line's
  // start, or at end.
  uint32_t LineEnd(std::size_t segment, uint32_t address, uint32_t end) const {
    const PlanSegment& plan = tables.segments[segment];
    const uint8_t* bytes = plan.bytes.data();
    const uint32_t stop = end - plan.first;
    uint32_t next = address + 1 - plan.first;
    // Eight bytes at a time, the first lowest, on a little-endian host: the
    // lowest start bit among them is the next line's.
    if constexpr (std::endian::native == std::endian::little) {
      for (uint64_t eight = 0; next + sizeof eight <= stop; next += sizeof eight) {
        std::memcpy(&eight, bytes + next, sizeof eight);
        const uint64_t starts = eight & uint64_t{0x0101010101010101} * PlanSegment::lineStart;
        if (starts != 0) return plan.first + next + static_cast<uint32_t>(std::countr_zero(starts)) / 8;
      }
    }
    while (next < stop && !(bytes[next] & PlanSegment::lineStart)) ++next;
    return next + plan.first;
  }

  bool HasLabel(uint16_t address) const { return tables.sets && tables.sets->labelled.Test(address); }
  // The label's name; valid while the plan lives (and generated names while
  // the buffer does).
  std::string_view LabelName(uint16_t address, GeneratedName& buffer) const;
  // Whether the label stands on the line that begins at address in segment.
  bool DefinesLabelAt(std::size_t segment, uint16_t address) const {
    return HasLabel(address) && HomeOfLabelIs(segment, address);
  }
  // The second label that stands on the line at address of segment, where
  // the code of another moment sees this segment there; empty for none.
  std::string_view SecondLabelAt(std::size_t segment, uint16_t address) const {
    return tables.secondHomes.empty() ? std::string_view() : FindSecondLabel(segment, address);
  }
  // The name of target that the operand of the instruction at `from` of
  // segment shows: the second label where that code sees its segment, else
  // the label's.
  std::string_view OperandName(std::size_t segment, uint16_t from, uint16_t target, GeneratedName& buffer) const;
  // Where the second label of address stands; null for none.
  const SecondHome* SecondHomeOf(uint16_t address) const;
  // The second label's name of address; empty for none.
  std::string_view SecondName(uint16_t address) const;
  bool HasSecondLabel(uint16_t address) const {
    return !tables.secondNames.empty() && !SecondName(address).empty();
  }
  // Whether the instruction at `from` of segment names target's second label.
  bool NamesSecondLabel(std::size_t segment, uint16_t from, uint16_t target) const;
  // The name of the label on the line at address of segment: its second
  // label there, else the label's.
  std::string_view NameIn(std::size_t segment, uint16_t address, GeneratedName& buffer) const {
    const std::string_view second = SecondLabelAt(segment, address);
    return second.empty() ? LabelName(address, buffer) : second;
  }
  // The name of the run address's label: the second label where the memory
  // at the end holds its segment there.
  std::string_view RunName(uint16_t address, GeneratedName& buffer) const;
  // The labels to define after the line at address of segment.
  std::span<const RelativeLabel> RelativeLabelsAfter(std::size_t segment, uint16_t address) const {
    if (!tables.sets || !tables.sets->relativeLines.Test(address)) return {};
    return RelativeLabelsOfLine(segment, address);
  }
  // The pointer half of the immediate operand at address, if the code builds one there.
  std::optional<ImmediateHalf> ImmediateAt(std::size_t segment, uint16_t address) const {
    return tables.ImmediateAt(segment, address);
  }

  // The split table's byte at address, if it is one.
  std::optional<TableHalf> TableHalfAt(std::size_t segment, uint16_t address) const {
    return tables.TableHalfAt(segment, address);
  }

  // The instruction that runs from the end of one segment on into the next,
  // when the line at address of segment holds some of its bytes: its opcode
  // (address is the instruction's) or its last bytes (address is the start
  // of the segment after the opcode's). Null when there is none.
  const SplitInstruction* SplitAt(std::size_t segment, uint16_t address) const {
    return tables.splits.empty() ? nullptr : FindSplit(segment, address);
  }

  // Who uses the label at address, by kind (ReferenceKinds.h) and then by the
  // address each use comes from (CrossReferences.h); empty for an address
  // without a label. The listing's comments and the study page show them.
  std::span<const CrossReference> ReferencesTo(uint16_t address) const {
    return tables.ReferencesTo(address);
  }
  // Those of the second label of address, which ReferencesTo leaves out.
  std::span<const CrossReference> SecondReferencesTo(uint16_t address) const;

  // The hints' comments on first..last of segment, in address order and, at
  // one address, in the hints' order.
  std::span<const PlanComment> CommentsIn(std::size_t segment, uint16_t first, uint16_t last) const {
    if (tables.comments.empty()) return {};
    return tables.CommentsIn(segment, first, last);
  }

  // The names of the hints, with those of -labels, by address: of labels
  // and of equates alike.
  std::span<const std::pair<uint16_t, std::string>> Names() const { return tables.names; }
  // The hints' names of addresses that no line lists, defined as equates at
  // the top of the listing, by address.
  std::span<const std::pair<uint16_t, std::string>> Equates() const { return tables.equates; }
  // The equate's name for address; null when there is none.
  const char* EquateName(uint16_t address) const;
  // The Atari names that the equate of address takes the place of, for its
  // comment; empty where it takes the place of none.
  std::string_view EquateAtariNames(uint16_t address) const;

  // Whether the plan's segment holds first..last: the reader finds the same
  // segments as the plan unless the file changed under it.
  bool Covers(std::size_t segment, uint16_t first, uint16_t last) const {
    return segment < tables.segments.size() && first >= tables.segments[segment].first &&
           uint32_t{last} - tables.segments[segment].first < tables.segments[segment].bytes.size();
  }
  // What the trace found, in the hints file's form (-infoout): the ranges of
  // the memory as it is at the end, with the entries and labels of the hints.
  // Made only when the plan is built for it.
  const Hints& Found() const { return tables.found; }

 private:
  // The searches behind those lookups, which most lines do without: those
  // with no label, no relative label and no split bytes.
  bool HomeOfLabelIs(std::size_t segment, uint16_t address) const;
  std::string_view FindSecondLabel(std::size_t segment, uint16_t address) const;
  std::span<const RelativeLabel> RelativeLabelsOfLine(std::size_t segment, uint16_t address) const;
  const SplitInstruction* FindSplit(std::size_t segment, uint16_t address) const;

  PlanTables tables;
};

// Loads the file in the model, traces it and plans its listing, with what it
// found when summarize is set. Fails, with the error, when the hints do not
// fit the load (CheckHints).
int BuildListingPlan(std::span<const uint8_t> file, const Hints& hints, bool summarize, ListingPlan& plan,
                     HintError& error);

}  // namespace plan
