#pragma once
// What one trace of the code works from, and what it has learnt of every
// address so far: the state that its stages (exploration, judgement, keeping,
// strings, pointers, the search for routines) read and change in turn.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "trace/AddressSpace.h"
#include "trace/BreakCalls.h"
#include "trace/DisplayList.h"
#include "trace/InlineRule.h"
#include "trace/Instruction.h"
#include "trace/PointerScan.h"

namespace trace {

struct TraceInput {
  const Memory* memory = nullptr;
  AddressSet executable;  // loaded memory that code may run through
  AddressSet dataStops;   // bytes a hint calls data: a path ends there, soundly
  std::vector<uint16_t> trusted;  // entries the loader or the user vouches for
  // Of trusted, the first ones are entries proper (the run or init address,
  // the hints' entries), which get labels; the rest start the instructions of
  // the hints' code ranges.
  std::size_t namedEntries = SIZE_MAX;
  // Routines the hints say take data after their calls, and how much.
  std::vector<std::pair<uint16_t, InlineRule>> inlineRoutines;
};

// What the trace knows of an address, one bit each.
enum TraceFlag : uint8_t {
  explored = 1,
  unsound = 2,
  kept = 4,
  codeByte = 8,
  tried = 16,  // taken as a pointer's target, or by the second pass, once already
  text = 32,   // in a string
  keptTrusted = 64,  // kept on the way from a trusted entry
  predecessors = 128,  // predHead holds the last edge into the address
};

struct TraceState {
  // budget: the instructions the trace may still look at; breakCalls: BRK is
  // a service call (BreakCalls.h).
  TraceState(const TraceInput& input, uint64_t budget, bool breakCalls = false);

  bool Has(uint32_t address, uint8_t flag) const { return (flags[address] & flag) != 0; }
  // Calls visit(address) for each address that has the flag, in increasing
  // order. Code is a part of memory: eight flags at a time are passed over
  // where none has it.
  template <typename Visit>
  void ForEachWith(uint8_t flag, Visit visit) const {
    const uint64_t inEach = uint64_t{0x0101010101010101} * flag;
    for (uint32_t at = 0; at < addressCount; at += 8) {
      uint64_t eight = 0;
      std::memcpy(&eight, flags.data() + at, sizeof eight);
      if ((eight & inEach) == 0) continue;
      for (uint32_t k = at; k < at + 8; ++k) {
        if (Has(k, flag)) visit(static_cast<uint16_t>(k));
      }
    }
  }

  // The instruction at address, BRK a service call where the program sets
  // its own BRK handler (BreakCalls.h).
  Instruction Decode(uint16_t address) const {
    const Instruction instruction = DecodeAt(memory, address);
    return breakCalls ? AsServiceCall(instruction) : instruction;
  }

  // Where code may be: loaded, and not called data by a hint.
  bool Runnable(uint32_t address) const { return address < addressCount && runnable.Test(address); }

  // The instruction's bytes are all where code may be; of a BRK, its opcode,
  // since the signature byte after a service call is data to the handler.
  bool Fits(const Instruction& instruction, uint16_t address) const {
    if (instruction.flow == cpu::Flow::Invalid || !FitsInMemory(instruction, address)) return false;
    const uint32_t end = instruction.opcode == cpu::opcodeBrk ? address + 1u : After(instruction, address);
    for (uint32_t at = address; at < end; ++at) {
      if (!Runnable(at)) return false;
    }
    return true;
  }

  // Where the call at address returns to: right after it, or past the data
  // after it for a routine that reads such data.
  uint32_t WayBack(const Instruction& call, uint16_t address);
  // The address of the code that the call at address goes on to through the
  // word after it, for a routine that takes such a word (a far call); none
  // for the others.
  std::optional<uint16_t> InlineEntry(const Instruction& call, uint16_t address);

  // The instructions whose soundness depends on the one at of, as a list of
  // edges from the last one added: -1 ends it.
  int32_t FirstPredecessor(uint16_t of) const { return Has(of, predecessors) ? predHead[of] : -1; }
  void AddPredecessor(uint16_t of, uint16_t from) {
    predNext.push_back(FirstPredecessor(of));
    predFrom.push_back(from);
    predHead[of] = static_cast<int32_t>(predFrom.size() - 1);
    flags[of] |= predecessors;
  }

  const Memory& memory;
  const TraceInput& input;
  const AddressSet runnable;  // executable and not hinted data
  const bool breakCalls;     // BRK is a two-byte service call
  uint64_t budget;
  std::vector<uint8_t> flags;  // TraceFlag bits, by address
  // Set where the flag predecessors is: the rest is never written, so that a
  // trace that finds little code touches little of it.
  std::unique_ptr<int32_t[]> predHead;
  std::vector<int32_t> predNext;
  std::vector<uint16_t> predFrom;
  std::vector<uint16_t> fresh;        // explored, not yet judged
  std::vector<uint16_t> keptList;     // in the order they were kept, until a scan sorts them
  std::size_t sortedCount = 0;        // of keptList, the part a scan sorted, which stays first
  std::size_t scannedCount = 0;       // of keptList, the part whose pointers were followed
  std::vector<uint16_t> routineEnds;  // addresses after a routine's end, not yet tried
  // Tables that the kept code reads, with an indexed operand or as the vector
  // of a JMP (vector), where no trusted way runs: data, which untrusted ways
  // do not run through.
  AddressSet tableData;
  std::vector<SplitTable> splitTables;  // the kept code reads, each once
  std::vector<uint16_t> vectors;        // loaded words that a kept JMP (vector) reads, each once
  std::vector<DisplayList> displayLists;  // that the kept code sets, each once
  // What the routines that may take data after their calls take, worked out
  // when first called: few routines start as they do.
  std::vector<std::pair<uint16_t, InlineRule>> inlineRules;
  std::vector<uint16_t> foundEntries;  // where code found from pointers and after routines' ends starts

 private:
  // What the routine at address takes after its calls, worked out once.
  InlineRule RuleOf(uint16_t routine);
};

}  // namespace trace
