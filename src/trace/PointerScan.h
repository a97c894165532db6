#pragma once
// The addresses that code builds from two immediate operands: loaded into
// registers, then stored into two consecutive bytes (or two consecutive bytes
// past one index register unchanged, as STA ICBAL,X / STA ICBAH,X), handed to
// a call in A and X, to SETVBV in Y and X, or pushed as a return address
// (LDA #>(cont-1), PHA, LDA #<(cont-1), PHA), which an RTS then takes. And the tables that
// code reads: with an indexed operand, and the split tables, whose low and
// high bytes of addresses stand in two tables read with the same index.

#include <cstdint>
#include <span>
#include <vector>

#include "trace/AddressSpace.h"

namespace trace {

enum class PointerUse : uint8_t {
  CodeVector,  // stored into an OS code vector, or given to SETVBV
  Call,        // in A (low) and X (high) at a JSR or JMP, as cc65 passes it
  Stored,      // stored into two consecutive bytes
  Return,      // pushed, high byte first, as the return address of an RTS: the target is one past it
};

inline constexpr uint32_t noVector = 0x10000;

// An address built from two immediate operands.
struct Pointer {
  uint16_t target = 0;  // where the code goes: for Return, one past the address built
  uint16_t lowAt = 0;   // the instruction whose immediate is the low byte
  uint16_t highAt = 0;  // and the high byte
  PointerUse use = PointerUse::Stored;
  // Stored and CodeVector: where the low byte goes; noVector for a Stored one
  // through an index register.
  uint32_t vector = noVector;
};

enum class SplitUse : uint8_t {
  Stored,  // the halves stored into two consecutive bytes (LDA lo,X / STA ptr / LDA hi,X / STA ptr+1)
  Pushed,  // pushed, high byte first, for an RTS to go to the address after the pair
};

// Two tables read with one index register that is not changed between the
// reads, their bytes the halves of one address; or one table of words or of
// records that hold a word (LDA tab,X / STA vec / LDA tab+1,X / STA vec+1),
// whose high bytes follow the low ones; or, for RTS dispatch, a table of low
// bytes pushed after a constant high byte (LDA #>base / PHA / LDA lo,X / PHA).
struct SplitTable {
  uint16_t low = 0;     // the first byte of the table of low bytes, as the operand names it
  uint16_t high = 0;    // and of the high bytes: low + 1 for a table of words or records
  uint16_t vector = 0;  // Stored: where the low byte goes
  SplitUse use = SplitUse::Stored;
  int32_t constantHigh = -1;  // the high byte pushed as an immediate, or -1
  uint8_t stride = 1;         // bytes from one pair to the next: 1, or a word's or record's size
  friend bool operator==(const SplitTable&, const SplitTable&) = default;
  bool OfWords() const { return constantHigh < 0 && high == static_cast<uint16_t>(low + 1); }
};

// What the scan finds of the tables the code reads.
struct TableReads {
  std::vector<SplitTable> splitTables;  // in the order they are completed
  std::vector<uint16_t> indexed;        // the addresses that indexed operands read from, as they name them
};

// The pointers built along each straight stretch of the instructions that
// start at starts (ascending), in the order they are completed; a stretch ends where the next start is not the next instruction, and after a
// call, a jump or a return. Takes a budget unit per instruction while any is
// left. When tables is not null, also what the code reads of tables.
std::vector<Pointer> ScanPointers(const Memory& memory, std::span<const uint16_t> starts, uint64_t& budget,
                                  TableReads* tables = nullptr);

}  // namespace trace
