#pragma once
// The ways an instruction or a table uses a label, the one vocabulary of the
// listing's comments before a label and of the study page's table of labels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plan {

// In the order the listing's comments name them.
enum class ReferenceKind : uint8_t {
  Call,     // JSR
  Jump,     // JMP
  Branch,   // a branch
  Read,     // an instruction that reads it (JMP (vector) too)
  Write,    // one that stores to it or changes it in place
  Address,  // immediates that build its address
  Pointer,  // a word of a word table, or the low byte of a split table's address
};

struct ReferenceKindRow {
  ReferenceKind kind;
  std::string_view code;    // the kind for a reader that is a program
  std::string_view phrase;  // the words before the uses, as in "; called from $2034"
};

// In the order of the kinds.
inline constexpr std::array<ReferenceKindRow, 7> referenceKinds{{
    {ReferenceKind::Call, "call", "called from"},
    {ReferenceKind::Jump, "jump", "jumped to from"},
    {ReferenceKind::Branch, "branch", "branched to from"},
    {ReferenceKind::Read, "read", "read by"},
    {ReferenceKind::Write, "write", "written by"},
    {ReferenceKind::Address, "address", "address built by"},
    {ReferenceKind::Pointer, "pointer", "pointer in"},
}};

constexpr std::string_view ReferencePhrase(ReferenceKind kind) {
  return referenceKinds[static_cast<std::size_t>(kind)].phrase;
}

}  // namespace plan
