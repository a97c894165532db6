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

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/OpcodeTable.h"
#include "trace/AddressSpace.h"
#include "trace/HintsFile.h"
#include "trace/LabelNames.h"

namespace trace {

enum class ByteRole : uint8_t {
  Data,         // a byte of a data line
  Instruction,  // the opcode of an instruction line
  Operand,      // the operand bytes after it
  Text,         // a character of a text line
  Word,         // the low byte of a word of a word table
  WordHigh,     // and its high byte
};

// A label whose address is inside a line, defined after that line as the
// label of the line's start plus the distance.
struct RelativeLabel {
  uint32_t segment = 0;
  uint16_t line = 0;     // the address the line starts at
  uint16_t address = 0;  // of the label
};

// An immediate operand that is one half of an address the code builds.
struct ImmediateHalf {
  uint32_t segment = 0;
  uint16_t instruction = 0;
  uint16_t target = 0;
  bool high = false;
};

enum class OperandForm : uint8_t { Address, LowByte, HighByte };

struct OperandLabel {
  uint16_t address = 0;
  OperandForm form = OperandForm::Address;
};

// The address that an instruction's operand names in the listing, if it is one
// a label may stand for: absolute operands, branch targets that do not wrap
// around $FFFF, and immediates that are a half of the address the code
// builds there (immediate, from ImmediateAt). address is the instruction's.
std::optional<OperandLabel> LabelledOperand(AddrMode mode, uint16_t address, uint8_t byte1, uint8_t byte2,
                                            const std::optional<ImmediateHalf>& immediate);

class ListingPlan {
 public:
  ListingPlan() = default;
  // The segments point into the plan's own storage.
  ListingPlan(const ListingPlan&) = delete;
  ListingPlan& operator=(const ListingPlan&) = delete;
  ListingPlan(ListingPlan&&) = default;
  ListingPlan& operator=(ListingPlan&&) = default;

  ByteRole RoleAt(std::size_t segment, uint16_t address) const {
    const Segment& s = segments[segment];
    return static_cast<ByteRole>(s.bytes[address - s.first] & roleMask);
  }
  bool LineStartsAt(std::size_t segment, uint16_t address) const {
    const Segment& s = segments[segment];
    return (s.bytes[address - s.first] & lineStart) != 0;
  }

  bool HasLabel(uint16_t address) const { return labelled.test(address); }
  // The label's name; valid while the plan lives (and generated names while
  // the buffer does).
  std::string_view LabelName(uint16_t address, GeneratedName& buffer) const;
  // Whether the label stands on the line that begins at address in segment.
  bool DefinesLabelAt(std::size_t segment, uint16_t address) const;
  // The labels to define after the line at address of segment.
  std::span<const RelativeLabel> RelativeLabelsAfter(std::size_t segment, uint16_t address) const;
  // The pointer half of the immediate operand at address, if the code builds one there.
  std::optional<ImmediateHalf> ImmediateAt(std::size_t segment, uint16_t address) const;

  // Whether the plan's segment holds first..last: the reader finds the same
  // segments as the plan unless the file changed under it.
  bool Covers(std::size_t segment, uint16_t first, uint16_t last) const {
    return segment < segments.size() && first >= segments[segment].first &&
           uint32_t{last} - segments[segment].first < segments[segment].bytes.size();
  }
  // What the trace found, in the hints file's form (-infoout): the ranges of
  // the memory as it is at the end, with the entries and labels of the hints.
  // Made only when the plan is built for it.
  const Hints& Found() const { return found; }

 private:
  friend class PlanBuilder;

  struct Segment {
    uint16_t first = 0;
    std::span<uint8_t> bytes;  // the role, and lineStart, in storage
  };
  static constexpr uint8_t roleMask = 0x07;
  static constexpr uint8_t lineStart = 0x80;

  std::vector<uint8_t> storage;  // the bytes of all segments, one after the other
  std::vector<Segment> segments;
  AddressSet labelled;
  std::vector<std::pair<uint16_t, uint32_t>> homes;  // the segment each label stands in, by address
  std::vector<std::pair<uint16_t, std::string>> names;  // the hints' names, by address
  std::vector<RelativeLabel> relative;    // by segment, line and address
  std::vector<ImmediateHalf> immediates;  // by segment and instruction
  Hints found;
};

// Loads the file in the model, traces it and plans its listing, with what it
// found when summarize is set. Fails, with the error, when a label or entry of
// the hints lies in no loaded byte.
int BuildListingPlan(std::span<const uint8_t> file, const Hints& hints, bool summarize, ListingPlan& plan,
                     HintError& error);

}  // namespace trace
