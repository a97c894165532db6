#pragma once
// Who names a label: every instruction operand and every word of a word table
// in the traced listing that stands for a label's address, with how it names
// it. Worked out from the listing's plan and the bytes of the listed lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "html/ListedRanges.h"
#include "trace/ListingPlan.h"
#include "xex/LoadScan.h"

namespace html {

enum class ReferenceKind : uint8_t { Call, Jump, Branch, Read, Write, Pointer };

struct ReferenceKindRow {
  ReferenceKind kind;
  std::string_view text;  // what the label is to the line that names it
};

// In the order of the kinds.
inline constexpr std::array<ReferenceKindRow, 6> referenceKinds{{
    {ReferenceKind::Call, "called from"},
    {ReferenceKind::Jump, "jumped to from"},
    {ReferenceKind::Branch, "branched to from"},
    {ReferenceKind::Read, "read by"},
    {ReferenceKind::Write, "written by"},
    {ReferenceKind::Pointer, "pointer in"},
}};

std::string_view ReferenceKindText(ReferenceKind kind);

struct Reference {
  uint16_t target = 0;  // the label's address
  ReferenceKind kind = ReferenceKind::Read;
  std::size_t segment = 0;  // the line that names it
  uint16_t line = 0;
};

// How an instruction names the address of its operand. immediate tells that
// the operand is a half of an address that the code builds.
ReferenceKind InstructionReferenceKind(uint8_t opcode, bool immediate);

// The references of the listed lines to labels, by target, then in listing
// order. file holds the segments' bytes.
std::vector<Reference> FindReferences(const trace::ListingPlan& plan, std::span<const xex::Segment> segments,
                                      std::span<const ListedRange> ranges, std::span<const uint8_t> file);

}  // namespace html
