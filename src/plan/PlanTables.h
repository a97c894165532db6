#pragma once
// What the listing plan holds once its stages are done: the role of every
// byte of every segment and where its lines begin, the labels, the segment
// each one stands in and its name, and the immediates that build addresses.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trace/AddressSpace.h"
#include "plan/HintsFile.h"
#include "plan/ReferenceKinds.h"

namespace plan {

enum class ByteRole : uint8_t {
  Data,         // a byte of a data line
  Instruction,  // the opcode of an instruction line
  Operand,      // the operand bytes after it
  Text,         // a character of a text line
  Word,         // the low byte of a word of a word table
  WordHigh,     // and its high byte
  Screen,       // a character of a line of screen codes
  SplitLow,     // the low byte of an address in a table of low bytes
  SplitHigh,    // the high byte in the table beside it, read with the same index
};

// A label whose address is inside a line, defined after that line as the
// label of the line's start plus the distance.
struct RelativeLabel {
  uint32_t segment = 0;
  uint16_t line = 0;     // the address the line starts at
  uint16_t address = 0;  // of the label
};

// The segment a second label stands in, and whether the memory at the end
// holds it there (the run address names it then).
struct SecondHome {
  uint16_t address = 0;
  uint32_t segment = 0;
  bool atEnd = false;
};

// An immediate operand that is one half of an address the code builds.
struct ImmediateHalf {
  uint32_t segment = 0;
  uint16_t instruction = 0;
  uint16_t target = 0;
  bool high = false;
  bool returnAddress = false;  // a half of target-1, pushed for an RTS that goes to target
};

// One use of a label: at from, in the segment that lists from.
struct CrossReference {
  uint16_t target = 0;
  ReferenceKind kind = ReferenceKind::Call;
  uint16_t from = 0;
  uint32_t segment = 0;
};

// A byte of a split table: one half of the address target, written in the
// listing as <target or >target (<(target-1) for RTS dispatch, whose table
// holds the address before the routine).
struct TableHalf {
  uint32_t segment = 0;
  uint16_t address = 0;
  uint16_t target = 0;
  bool high = false;
  bool beforeTarget = false;
};

// A comment of the hints, on a line of its own before the line of address in
// the segment that loads it last.
struct PlanComment {
  uint32_t segment = 0;
  uint16_t address = 0;
  std::string text;
};

// An instruction whose first bytes end a segment and whose last ones begin the
// next, which loads right after them, so that the code runs through: its
// bytes stay data lines (each segment its own), which name the instruction.
struct SplitInstruction {
  uint32_t segment = 0;  // of the opcode; the rest is in the next one
  uint16_t address = 0;  // of the opcode
  uint8_t length = 0;    // of the whole instruction
  uint8_t head = 0;      // its bytes in the opcode's segment
  std::array<uint8_t, 3> bytes = {};
};

// The bytes of one segment, one a byte of the load: its role, and whether a
// line starts there.
struct PlanSegment {
  static constexpr uint8_t roleMask = 0x0F;
  static constexpr uint8_t split = 0x20;    // a data byte of an instruction that runs on into the next segment
  static constexpr uint8_t reached = 0x40;  // while the plan is built: a trace took the byte as an opcode
  static constexpr uint8_t lineStart = 0x80;

  ByteRole RoleAt(uint32_t address) const { return static_cast<ByteRole>(bytes[address - first] & roleMask); }
  bool LineStartsAt(uint32_t address) const { return (bytes[address - first] & lineStart) != 0; }
  bool IsSplitAt(uint32_t address) const { return (bytes[address - first] & split) != 0; }

  uint16_t first = 0;
  std::span<uint8_t> bytes;  // in the tables' storage
};

struct PlanTables {
  PlanTables() = default;
  // The segments point into the storage.
  PlanTables(const PlanTables&) = delete;
  PlanTables& operator=(const PlanTables&) = delete;
  PlanTables(PlanTables&&) = default;
  PlanTables& operator=(PlanTables&&) = default;

  // The pointer half of the immediate operand at address, if the code builds one there.
  std::optional<ImmediateHalf> ImmediateAt(std::size_t segment, uint16_t address) const;

  // The split table's byte at address, if it is one.
  std::optional<TableHalf> TableHalfAt(std::size_t segment, uint16_t address) const;

  // The uses of the label at address, from references.
  std::span<const CrossReference> ReferencesTo(uint16_t address) const;

  // The comments on the addresses first..last of segment.
  std::span<const PlanComment> CommentsIn(std::size_t segment, uint16_t first, uint16_t last) const;

  std::vector<uint8_t> storage;  // the bytes of all segments, one after the other
  std::vector<PlanSegment> segments;
  // The sets of addresses, made with the plan's state (PlanState), none in an
  // empty plan: apart from the rest, so that moving the tables into the plan
  // does not copy them.
  struct Sets {
    trace::AddressSet labelled;
    trace::AddressSet relativeLines;          // the lines' addresses in relative, of any segment
    trace::AddressSet immediateInstructions;  // the instructions in immediates, of any segment
  };
  std::unique_ptr<Sets> sets;
  std::vector<std::pair<uint16_t, uint32_t>> homes;     // the segment each label stands in, by address
  std::vector<std::pair<uint16_t, std::string>> names;  // the hints' names, by address
  std::vector<std::pair<uint16_t, std::string>> equates;  // those of addresses no line lists, by address
  std::vector<std::pair<uint16_t, std::string>> equateAtariNames;  // those that equates of -labels stand for, by address
  std::vector<RelativeLabel> relative;                  // by segment, line and address
  // Where the code of two moments names an address and sees two segments
  // there: the second label's home and name, by address, and the
  // instructions (by segment and address) whose operand names it.
  std::vector<SecondHome> secondHomes;
  std::vector<std::pair<uint16_t, std::string>> secondNames;
  std::vector<std::pair<uint32_t, uint16_t>> secondUsers;
  std::vector<CrossReference> secondReferences;  // their uses, apart from references, in the same order
  std::vector<ImmediateHalf> immediates;                // by segment and instruction
  std::vector<TableHalf> tableHalves;                   // by segment and address
  std::vector<CrossReference> references;               // by target, kind and from
  std::vector<PlanComment> comments;                    // by segment and address, in the hints' order
  std::vector<SplitInstruction> splits;                 // by segment
  Hints found;  // what the trace found, when asked for
};

}  // namespace plan
