#include "trace/PointerFollow.h"

#include <algorithm>

#include "cpu/OpcodeTable.h"
#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "trace/OsVectors.h"
#include "trace/Soundness.h"
#include "trace/SplitTables.h"
#include "trace/StringMarks.h"

namespace trace {

namespace {

// Of more addresses newly kept than so many, a pass over the flags puts all
// in order faster than a sort of the new ones and a merge.
constexpr std::size_t sortedByFlagsFrom = addressCount / 64;

// A pair of a table is tried where it points at what reads as text, too: a
// block of JMPs reads "L0 L3 ", a DLI that starts PHA / PLA "Hh".
void TryTarget(TraceState& state, uint16_t target, bool trusted, bool fromTable = false) {
  if (!state.Runnable(target) || state.Has(target, kept)) return;
  if (trusted) {
    Explore(state, target);
    Judge(state);
    Keep(state, target, true);
  } else {
    if (state.Has(target, tried)) return;
    state.flags[target] |= tried;
    if (!fromTable && PointsAtText(state.memory, target)) return;
    Explore(state, target);
    Judge(state);
    if (!state.Has(target, unsound)) Keep(state, target, false);
  }
  if (state.Has(target, kept)) state.foundEntries.push_back(target);
}

// The 6502 reads the high byte of JMP ($xxFF) from $xx00.
uint16_t VectorHighByteAt(uint16_t vector) {
  // For a vector of $20FF this gives $2000, not $2100.
  return static_cast<uint16_t>((vector & 0xFF00) | ((vector + 1) & 0x00FF));
}

// Whether a trusted way runs through the address.
bool InTrustedCode(const TraceState& state, uint16_t address) {
  // An instruction has at most three bytes, so one that covers the address starts there or up to
  // two bytes before: a JMP at $2000 covers $2002 (length 3 > back 2), an LDA immediate there does
  // not.
  for (uint32_t back = 0; back < 3 && back <= address; ++back) {
    const auto at = static_cast<uint16_t>(address - back);
    if (state.Has(at, keptTrusted) && DecodeAt(state.memory, at).length > back) return true;
  }
  return false;
}

// A pair stored where the code jumps through: into a JMP (vector)'s vector,
// or into the operand of a kept JMP or JSR, which the code changes so.
bool JumpsThrough(const TraceState& state, uint16_t vector, const std::vector<uint16_t>& jumpVectors) {
  if (std::find(jumpVectors.begin(), jumpVectors.end(), vector) != jumpVectors.end()) return true;
  const auto instruction = static_cast<uint16_t>(vector - 1);
  return state.Has(instruction, kept) &&
         (state.memory[instruction] == cpu::opcodeJmp || state.memory[instruction] == cpu::opcodeJsr);
}

// The display list that the code sets: its bytes are data to all but the
// trusted ways.
void NoteDisplayList(TraceState& state, uint16_t first) {
  for (const DisplayList& list : state.displayLists) {
    if (list.first == first) return;
  }
  std::optional<DisplayList> list = ReadDisplayList(state.memory, state.input.executable, first);
  if (!list) return;
  for (const auto& [piece, end] : list->pieces) {
    for (uint32_t at = piece; at < end; ++at) {
      if (!InTrustedCode(state, static_cast<uint16_t>(at))) state.tableData.Set(at);
    }
    if (end < addressCount) state.routineEnds.push_back(static_cast<uint16_t>(end));
  }
  state.displayLists.push_back(std::move(*list));
}

// Past the first pairs of the table: of both its tables, or of the records.
uint32_t TableEnd(const SplitTable& table, uint32_t pairs) {
  if (table.OfWords()) return table.low + (pairs - 1) * table.stride + 2;
  return std::max<uint32_t>(table.low, table.constantHigh >= 0 ? table.low : table.high) + pairs;
}

// The pairs of the tables that the code jumps through, hands the OS as code
// or pushes for an RTS are entries, for as long as they lead to code. The
// words of a table of words or records are then listed as the words of
// JMP (vector), and are data to the ways found otherwise.
void FollowSplitTables(TraceState& state, const TableReads& reads, const std::vector<uint16_t>& jumpVectors) {
  for (SplitTable table : reads.splitTables) {
    table.stride = StrideOf(state, table);
    if (std::find(state.splitTables.begin(), state.splitTables.end(), table) != state.splitTables.end()) continue;
    state.splitTables.push_back(table);
    if (table.use == SplitUse::Stored && !JumpsThrough(state, table.vector, jumpVectors) &&
        !IsOsCodeVector(table.vector))
      continue;
    uint32_t pair = 0;
    for (;; ++pair) {
      const std::optional<uint16_t> target = PairTarget(state, table, pair);
      if (!target) break;
      TryTarget(state, *target, false, true);
      if (!state.Has(*target, kept)) break;
      if (!table.OfWords()) continue;
      const auto word = static_cast<uint16_t>(table.low + pair * table.stride);
      for (const uint16_t byte : {word, static_cast<uint16_t>(word + 1)}) {
        if (!InTrustedCode(state, byte)) state.tableData.Set(byte);
      }
      if (std::find(state.vectors.begin(), state.vectors.end(), word) == state.vectors.end())
        state.vectors.push_back(word);
    }
    // Code may follow the table: the next routine, say.
    if (pair > 0 && TableEnd(table, pair) < addressCount)
      state.routineEnds.push_back(static_cast<uint16_t>(TableEnd(table, pair)));
  }
}

}  // namespace

std::vector<Pointer> KeptPointers(TraceState& state, TableReads* tables) {
  std::vector<uint16_t>& keptList = state.keptList;
  if (keptList.size() - state.sortedCount > sortedByFlagsFrom) {
    // Each kept address is in the list once: in order, they are those whose
    // flags say kept.
    keptList.clear();
    state.ForEachWith(kept, [&](uint16_t at) { keptList.push_back(at); });
  } else {
    // Only what was kept since the last scan is sorted, then merged in.
    const auto unsorted = keptList.begin() + static_cast<std::ptrdiff_t>(state.sortedCount);
    std::sort(unsorted, keptList.end());
    std::inplace_merge(keptList.begin(), unsorted, keptList.end());
  }
  state.sortedCount = keptList.size();
  return ScanPointers(state.memory, state.keptList, state.budget, tables);
}

bool FollowPointers(TraceState& state) {
  if (state.keptList.size() == state.scannedCount) return false;
  const std::size_t before = state.keptList.size();
  TableReads reads;
  const std::vector<Pointer> pointers = KeptPointers(state, &reads);
  for (const uint16_t read : reads.indexed) {
    if (state.input.executable.Test(read) && !InTrustedCode(state, read)) state.tableData.Set(read);
  }
  // An address handed to the OS, or pushed for an RTS, is where code runs.
  for (const Pointer& pointer : pointers) {
    if (IsDisplayListVector(pointer.vector)) {
      NoteDisplayList(state, pointer.target);
      continue;
    }
    // A pair stored through an index, as CIO's buffer address is, gets its
    // label and is no entry.
    const bool throughIndex = pointer.use == PointerUse::Stored && pointer.vector == noVector;
    if (!throughIndex)
      TryTarget(state, pointer.target, pointer.use == PointerUse::CodeVector || pointer.use == PointerUse::Return);
  }
  std::vector<uint16_t> jumpVectors;
  for (std::size_t i = 0; i < before; ++i) {
    const uint16_t at = state.keptList[i];
    if (state.memory[at] != cpu::opcodeJmpIndirect) continue;
    const uint16_t vector = DecodeAt(state.memory, at).operand;
    const uint16_t high = VectorHighByteAt(vector);
    jumpVectors.push_back(vector);
    if (!state.Runnable(vector) || !state.Runnable(high)) continue;
    for (const uint16_t byte : {vector, high}) {
      if (!InTrustedCode(state, byte)) state.tableData.Set(byte);
    }
    TryTarget(state, static_cast<uint16_t>(state.memory[vector] | state.memory[high] << 8), false);
    const bool noted = std::find(state.vectors.begin(), state.vectors.end(), vector) != state.vectors.end();
    if (high == vector + 1 && !noted) state.vectors.push_back(vector);
  }
  FollowSplitTables(state, reads, jumpVectors);
  state.scannedCount = before;
  return state.keptList.size() != before;
}

}  // namespace trace
