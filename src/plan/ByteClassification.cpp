#include "plan/ByteClassification.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "cpu/OpcodeTable.h"
#include "plan/CrossReferences.h"
#include "trace/Instruction.h"
#include "plan/LabelledOperand.h"
#include "trace/TextRuns.h"

namespace plan {

namespace {

constexpr std::size_t wordTableMinimum = 2;  // words in a row that make a table
constexpr uint32_t screenTextMinimum = 5;     // screen codes that may be text
constexpr uint32_t screenWordMinimum = 3;     // and the letters of their word
constexpr uint32_t screenLookAhead = 64;

uint16_t WordAt(const trace::Memory& image, uint32_t address) {
  return static_cast<uint16_t>(image[address] | image[address + 1] << 8);
}

// The word at of a word table points at its label.
void WantPointer(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t at) {
  const uint16_t word = WordAt(image, at);
  if (!state.Labelable(word)) return;
  state.Want(word);
  state.uses.push_back({word, ReferenceKind::Pointer, static_cast<uint16_t>(at), static_cast<uint32_t>(s)});
}

// The BIT skip: a BIT whose operand is an instruction that a way enters (the
// code jumps over it by running the BIT). The BIT's opcode is then a byte of
// its own, and the hidden instruction a line with its label.
bool HidesAnInstruction(const PlanState& state, const trace::Memory& image, std::size_t s, uint32_t at,
                        const trace::Instruction& bit) {
  if (image[at] != cpu::opcodeBitAbsolute && image[at] != cpu::opcodeBitZeroPage) return false;
  if (!(state.tables.segments[s].bytes[at + 1 - state.tables.segments[s].first] & PlanSegment::reached)) return false;
  const trace::Instruction hidden = trace::DecodeAt(image, static_cast<uint16_t>(at + 1));
  if (hidden.flow == cpu::Flow::Invalid || hidden.length + 1u != bit.length) return false;
  for (uint32_t byte = at + 1; byte < at + bit.length; ++byte) {
    if (state.IsForcedData(s, byte)) return false;
  }
  return true;
}

// The instruction at `at` that runs from the end of segment s on into the
// next one, when a trace found it so and no hint makes its bytes data: its
// bytes in both segments are marked split, and it goes into accepted.
bool TakeSplit(PlanState& state, std::size_t s, uint32_t at, uint32_t end, std::vector<SplitInstruction>& accepted) {
  const std::vector<SplitInstruction>& splits = state.tables.splits;
  const auto found = std::lower_bound(splits.begin(), splits.end(), std::pair(s, at), [](const auto& split, const auto& place) {
    return std::pair<std::size_t, uint32_t>(split.segment, split.address) < place;
  });
  if (found == splits.end() || found->segment != s || found->address != at ||
      end != uint32_t{state.load.scan.segments[s].last} + 1)
    return false;
  const uint32_t next = state.tables.segments[s + 1].first;
  const uint32_t tail = found->length - found->head;  // its bytes in the next segment
  for (uint32_t byte = at; byte < end; ++byte) {
    if (state.IsForcedData(s, byte)) return false;
  }
  for (uint32_t byte = next; byte < next + tail; ++byte) {
    if (state.IsForcedData(s + 1, byte)) return false;
  }
  for (uint32_t byte = at; byte < end; ++byte) state.Byte(s, byte) |= PlanSegment::split;
  for (uint32_t byte = next; byte < next + tail; ++byte) state.Byte(s + 1, byte) |= PlanSegment::split;
  accepted.push_back(*found);
  return true;
}

// Instruction lines where a trace took an opcode and the instruction fits in
// the stretch; the first one wins where two overlap. A trace took only
// traced addresses, which are few: the others are passed over.
void ResolveCode(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t first, uint32_t end,
                 std::vector<SplitInstruction>& splits) {
  for (uint32_t at = state.traced.FirstIn(first, end); at < end; at = state.traced.FirstIn(at, end)) {
    const uint8_t byte0 = state.Byte(s, at);
    if (!(byte0 & PlanSegment::reached) || (byte0 & PlanSegment::split)) {
      ++at;
      continue;
    }
    const trace::Instruction instruction = trace::DecodeAt(image, static_cast<uint16_t>(at));
    bool fits = instruction.flow != cpu::Flow::Invalid && at + instruction.length <= end;
    for (uint32_t byte = at; fits && byte < at + instruction.length; ++byte) fits = !state.IsForcedData(s, byte);
    if (!fits) {
      if (instruction.flow != cpu::Flow::Invalid && at + instruction.length > end &&
          TakeSplit(state, s, at, end, splits)) {
        at = end;
        continue;
      }
      ++at;
      continue;
    }
    if (HidesAnInstruction(state, image, s, at, instruction)) {
      if (state.finalOwner[at] == static_cast<int32_t>(s)) {
        state.skipOpcodes.Set(at);
      } else {
        state.earlierSkipOpcodes.emplace_back(static_cast<uint32_t>(s), static_cast<uint16_t>(at));
      }
      ++at;
      continue;
    }
    state.SetRole(s, at, ByteRole::Instruction);
    for (uint32_t byte = at + 1; byte < at + instruction.length; ++byte) state.SetRole(s, byte, ByteRole::Operand);
    at += instruction.length;
  }
}

// The words in a row from address, up to end, that point at traced code. A
// word starts at no text, but its high byte may be the first of a string.
std::size_t WordRun(const PlanState& state, const trace::Memory& image, std::size_t s, uint32_t address, uint32_t end) {
  std::size_t count = 0;
  for (uint32_t at = address; at + 1 < end; at += 2) {
    const ByteRole high = state.Role(s, at + 1);
    if (state.Role(s, at) != ByteRole::Data || (high != ByteRole::Data && high != ByteRole::Text)) break;
    if (state.ForcedIn(s, at) != Forced::None || state.ForcedIn(s, at + 1) != Forced::None) break;
    if (!state.traced.Test(WordAt(image, at))) break;
    ++count;
  }
  return count;
}

// The tables the code reads, claimed before text: the bytes of split tables
// whose pairs point at the code (over data hints too, which -infoout writes
// for them), and the words that JMP (vector) reads.
void ClaimReadTables(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t first, uint32_t end) {
  const auto claimable = [&](uint32_t at, bool overData) {
    if (at >= end || state.Role(s, at) != ByteRole::Data || state.tables.segments[s].IsSplitAt(at)) return false;
    const Forced forced = state.ForcedIn(s, at);
    return forced == Forced::None || (overData && forced == Forced::Data);
  };
  const auto segment = static_cast<uint32_t>(s);
  const std::vector<TableHalf>& halves = state.tables.tableHalves;
  auto half = std::lower_bound(halves.begin(), halves.end(), std::pair(segment, first), [](const TableHalf& h, const auto& w) {
    return std::pair<uint32_t, uint32_t>(h.segment, h.address) < w;
  });
  for (; half != halves.end() && half->segment == segment && half->address < end; ++half) {
    if (!claimable(half->address, true) || !state.traced.Test(half->target) || !state.Labelable(half->target)) continue;
    const auto value = static_cast<uint16_t>(half->target - (half->beforeTarget ? 1 : 0));
    if (image[half->address] != (half->high ? value >> 8 : value & 0xFF)) continue;
    state.SetRole(s, half->address, half->high ? ByteRole::SplitHigh : ByteRole::SplitLow);
    state.Want(half->target);
    if (!half->high) state.uses.push_back({half->target, ReferenceKind::Pointer, half->address, segment});
  }
  for (const auto& [owner, vector] : state.vectorWords) {
    if (owner != segment || vector < first || !claimable(vector, false) || !claimable(vector + 1u, false)) continue;
    if (!state.traced.Test(WordAt(image, vector))) continue;
    state.SetRole(s, vector, ByteRole::Word);
    state.SetRole(s, vector + 1u, ByteRole::WordHigh);
    WantPointer(state, image, s, vector);
  }
  // A display list's addresses are words, labelled where they are listed,
  // whatever is there (screen memory, mostly).
  for (const auto& [owner, word] : state.listWords) {
    if (owner != segment || word < first || !claimable(word, true) || !claimable(word + 1u, true)) continue;
    state.SetRole(s, word, ByteRole::Word);
    state.SetRole(s, word + 1u, ByteRole::WordHigh);
    WantPointer(state, image, s, word);
  }
}

// Whether the bytes from..to of segment s touch a display list, which is
// never text.
bool InDisplayList(const PlanState& state, std::size_t s, uint32_t from, uint32_t to) {
  for (const auto& [segment, first, end] : state.displayLists) {
    if (segment == s && from < end && to > first) return true;
  }
  return false;
}

// Marks the printable run first..run (up to end) as text if it reads so;
// else each piece of it between labels, where tables that adjoin part.
void MarkTextRun(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t first, uint32_t run,
                 uint32_t end) {
  const auto reads = [&](uint32_t from) {
    return trace::TextRunAt(std::span<const uint8_t>(image.data() + from, end - from)) > 0;
  };
  if (reads(first)) {
    for (uint32_t byte = first; byte < run; ++byte) state.SetRole(s, byte, ByteRole::Text);
    return;
  }
  for (uint32_t piece = first; piece + trace::endedTextRunMinimum <= run;) {
    uint32_t next = piece + 1;
    while (next < run && !state.BreaksDataAt(next)) ++next;
    if (next < run || piece > first) {
      // A piece ends where the next begins, as a string end would not.
      const std::size_t length =
          trace::TextRunAt(std::span<const uint8_t>(image.data() + piece, (next < run ? next : end) - piece));
      if (length > 0)
        for (uint32_t byte = piece; byte < next; ++byte) state.SetRole(s, byte, ByteRole::Text);
    }
    piece = next;
  }
}

// Whether the printable run first..run holds the screen codes of three
// letters in a row, as a string of screen codes that holds a word does: the
// screen codes of letters ($21-$3A, $61-$7A) are all printable.
bool HoldsScreenLetters(const trace::Memory& image, uint32_t first, uint32_t run) {
  uint32_t inRow = 0;
  for (uint32_t at = first; at < run && inRow < screenWordMinimum; ++at)
    inRow = trace::IsScreenLetter(image[at]) ? inRow + 1 : 0;
  return inRow == screenWordMinimum;
}

// A printable run without a word whose screen codes, from its start and
// over it, read as text ("(%,,/" is HELLO).
// Screen codes past the run tell nothing more after a string's length.
bool ScreenCodesRatherThanText(const trace::Memory& image, uint32_t first, uint32_t run, uint32_t end) {
  if (run - first < screenTextMinimum) return false;
  const uint32_t upTo = std::min(end, run + screenLookAhead);
  return !trace::HoldsAWord(std::span<const uint8_t>(image.data() + first, run - first)) &&
         trace::ScreenTextRunAt(std::span<const uint8_t>(image.data() + first, upTo - first)) >= run - first;
}

// What ClassifyFree asks of every byte of a stretch, as sets of addresses
// made a word of 64 at a time without a branch a byte (the bytes of code and
// data alternate too often for branches to be foreseen); addresses outside
// the stretch are in none. Kept from stretch to stretch: only the words that
// cover a stretch are written, and read.
struct StretchSets {
  trace::AddressSet text;       // a text character
  trace::AddressSet runStarts;  // and the two after it too
  trace::AddressSet pointing;   // the word there, inside the stretch, is the address of traced code
};

// Writes the words of set that cover first..end-1 (first < end): the
// addresses there for which has(address) holds.
template <typename Has>
void FillStretch(trace::AddressSet& set, uint32_t first, uint32_t end, Has has) {
  for (uint32_t index = first / 64; index <= (end - 1) / 64; ++index) {
    const uint32_t from = std::max(first, index * 64);
    const uint32_t to = std::min(end, index * 64 + 64);
    uint64_t bits = 0;  // shifted in from the last address down
    for (uint32_t at = to; at-- > from;) bits = bits << 1 | uint64_t{has(at)};
    set.SetWord(index, bits << (from % 64));
  }
}

// The first address from from on, before end, that is not in the set; end
// when there is none.
uint32_t FirstOutside(const trace::AddressSet& set, uint32_t from, uint32_t end) {
  if (from >= end) return end;
  uint32_t index = from / 64;
  uint64_t bits = ~set.Word(index) & ~uint64_t{0} << (from % 64);
  while (bits == 0) {
    if (++index > (end - 1) / 64) return end;
    bits = ~set.Word(index);
  }
  return std::min(end, index * 64 + static_cast<uint32_t>(std::countr_zero(bits)));
}

// The bytes first..end that neither code nor hints claim: text first, whole
// printable runs that read as text, so that no word table starts inside a
// string; then word tables and bytes.
void ClassifyFree(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t first, uint32_t end,
                  StretchSets& sets) {
  FillStretch(sets.text, first, end, [&](uint32_t at) { return trace::IsTextCharacter(image[at]); });
  // A byte starts three text bytes where it and the next two, shifted down
  // onto it, are text; the bits past the stretch are clear.
  const uint32_t lastIndex = (end - 1) / 64;
  for (uint32_t index = first / 64; index <= lastIndex; ++index) {
    const uint64_t here = sets.text.Word(index);
    const uint64_t next = index < lastIndex ? sets.text.Word(index + 1) : 0;
    sets.runStarts.SetWord(index, here & (here >> 1 | next << 63) & (here >> 2 | next << 62));
  }
  // The printable runs of three or more: shorter ones are never text, and
  // code and tables are full of them. Such a run starts at the first byte
  // that starts three text bytes: the byte before it is no text, or the
  // stretch starts there.
  static_assert(trace::endedTextRunMinimum == 3);
  std::vector<uint32_t> screenRuns;  // the runs that may be part of a string of screen codes
  for (uint32_t at = sets.runStarts.FirstIn(first, end); at < end; at = sets.runStarts.FirstIn(at, end)) {
    const uint32_t run = FirstOutside(sets.text, at, end);
    if (state.displayLists.empty() || !InDisplayList(state, s, at, run)) {
      const bool screenLetters = HoldsScreenLetters(image, at, run);
      if (!screenLetters || !ScreenCodesRatherThanText(image, at, run, end)) MarkTextRun(state, image, s, at, run, end);
      if (screenLetters) screenRuns.push_back(at);
    }
    at = run;
  }
  // The roles through a pointer of the loop's own, which the stores to them
  // do not make the compiler read again.
  const uint8_t* const roles = state.tables.segments[s].bytes.data();
  const uint32_t segmentFirst = state.tables.segments[s].first;
  const auto isData = [&](uint32_t at) {
    return (roles[at - segmentFirst] & PlanSegment::roleMask) == static_cast<uint8_t>(ByteRole::Data);
  };
  // A table starts at a data byte whose word is the address of traced code.
  FillStretch(sets.pointing, first, end,
              [&](uint32_t at) { return at + 1 < end && state.traced.Test(WordAt(image, at)); });
  for (uint32_t at = sets.pointing.FirstIn(first, end); at < end; at = sets.pointing.FirstIn(at, end)) {
    const std::size_t words = isData(at) ? WordRun(state, image, s, at, end) : 0;
    if (words < wordTableMinimum) {
      ++at;
      continue;
    }
    for (std::size_t i = 0; i < words; ++i, at += 2) {
      state.SetRole(s, at, ByteRole::Word);
      state.SetRole(s, at + 1, ByteRole::WordHigh);
      WantPointer(state, image, s, at);
    }
    // The string the last word took a byte of is text still if the rest reads so.
    if (at < end && state.Role(s, at) == ByteRole::Text &&
        trace::TextRunAt(std::span<const uint8_t>(image.data() + at, end - at)) == 0) {
      for (; at < end && state.Role(s, at) == ByteRole::Text; ++at) state.SetRole(s, at, ByteRole::Data);
    }
  }
  // Last, the strings of screen codes that read as text, among the bytes still
  // data, around the printable runs that hold the letters of a word.
  uint32_t read = first;
  for (const uint32_t candidate : screenRuns) {
    if (candidate < read || !isData(candidate)) continue;
    uint32_t start = candidate;
    while (start > read && isData(start - 1) && trace::IsScreenTextCode(image[start - 1])) --start;
    while (image[start] == 0x00) ++start;  // blanks before it are no part of it
    uint32_t run = candidate;
    while (run < end && isData(run) && trace::IsScreenTextCode(image[run])) ++run;
    const std::size_t length = trace::ScreenTextRunAt(std::span<const uint8_t>(image.data() + start, run - start));
    if (length > 0 && !InDisplayList(state, s, start, run))
      for (uint32_t byte = start; byte < start + length; ++byte) state.SetRole(s, byte, ByteRole::Screen);
    read = run;
  }
}

void ClassifyData(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t first, uint32_t end,
                  StretchSets& sets) {
  const PlanSegment& segment = state.tables.segments[s];
  ClaimReadTables(state, image, s, first, end);
  for (uint32_t at = first; at < end;) {
    if (state.Role(s, at) != ByteRole::Data || segment.IsSplitAt(at)) {
      ++at;
      continue;
    }
    switch (state.ForcedIn(s, at)) {
      case Forced::Text:
        if (trace::IsTextCharacter(image[at])) state.SetRole(s, at, ByteRole::Text);
        ++at;
        continue;
      case Forced::Screen:
        if (trace::IsScreenTextCode(image[at])) state.SetRole(s, at, ByteRole::Screen);
        ++at;
        continue;
      case Forced::Words:
        if (at + 1 < end && state.ForcedIn(s, at + 1) == Forced::Words && state.Role(s, at + 1) == ByteRole::Data) {
          state.SetRole(s, at, ByteRole::Word);
          state.SetRole(s, at + 1, ByteRole::WordHigh);
          at += 2;
        } else {
          ++at;
        }
        continue;
      case Forced::Data:
      case Forced::Code:
        ++at;
        continue;
      case Forced::None: break;
    }
    // Data, not split, and free of hints: the role and split bits all clear.
    static_assert(static_cast<uint8_t>(ByteRole::Data) == 0);
    const uint8_t* const bytes = segment.bytes.data();
    const uint32_t segmentFirst = segment.first;
    constexpr uint8_t claimed = PlanSegment::roleMask | PlanSegment::split;
    const bool hinted = !state.hints.ranges.empty();
    uint32_t free = at;
    if (!hinted) {
      // Eight bytes at a time while none is claimed.
      for (uint64_t eight = 0; free + 8 <= end; free += 8) {
        std::memcpy(&eight, bytes + (free - segmentFirst), sizeof eight);
        if ((eight & 0x0101010101010101 * claimed) != 0) break;
      }
    }
    while (free < end && (bytes[free - segmentFirst] & claimed) == 0 &&
           (!hinted || state.ForcedIn(s, free) == Forced::None))
      ++free;
    ClassifyFree(state, image, s, at, free, sets);
    at = free;
  }
  // Forced words point wherever they point: only loaded addresses get labels.
  if (state.hints.ranges.empty()) return;
  for (uint32_t at = first; at + 1 < end; ++at) {
    if (state.Role(s, at) == ByteRole::Word && state.ForcedIn(s, at) == Forced::Words &&
        state.Labelable(WordAt(image, at)))
      WantPointer(state, image, s, at);
  }
}

// The address an instruction's operand names gets its label, with the use.
void WantOperand(PlanState& state, std::size_t s, uint16_t address, uint8_t opcode, uint8_t byte1, uint8_t byte2) {
  const auto label =
      LabelledOperand(cpu::OpcodeTable[opcode].mode, address, byte1, byte2, state.tables.ImmediateAt(s, address));
  if (!label || !state.Labelable(label->address)) return;
  const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
  state.Want(label->address, info.mode == cpu::AddrMode::AbsoluteX || info.mode == cpu::AddrMode::AbsoluteY);
  state.uses.push_back({label->address, UseOf(info, label->form), address, static_cast<uint32_t>(s)});
}

// Only traced addresses start instructions.
void WantOperands(PlanState& state, const trace::Memory& image, std::size_t s, uint32_t first, uint32_t end) {
  const uint8_t* const bytes = state.tables.segments[s].bytes.data();
  const uint32_t segmentFirst = state.tables.segments[s].first;
  for (uint32_t at = state.traced.FirstIn(first, end); at < end; at = state.traced.FirstIn(at + 1, end)) {
    if ((bytes[at - segmentFirst] & PlanSegment::roleMask) != static_cast<uint8_t>(ByteRole::Instruction)) continue;
    const auto address = static_cast<uint16_t>(at);
    const uint8_t opcode = image[at];
    const uint8_t byte1 = at + 1 < end ? image[at + 1] : 0;
    const uint8_t byte2 = at + 2 < end ? image[at + 2] : 0;
    WantOperand(state, s, address, opcode, byte1, byte2);
  }
}

}  // namespace

void ClassifyBytes(PlanState& state) {
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  auto image = std::make_unique<trace::Memory>();
  const auto sets = std::make_unique<StretchSets>();
  std::vector<SplitInstruction> splits;  // those the classification takes
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const xex::Segment& segment = segments[s];
    std::memcpy(image->data() + segment.first, state.file.data() + segment.dataOffset, segment.Length());
    if (segment.IsPadding()) continue;
    uint32_t at = segment.first;
    while (at <= segment.last) {
      if (IsLoaderVector(at)) {
        ++at;
        continue;
      }
      // The stretch ends at the vectors or at the segment's end.
      const uint32_t end = at < xex::runVector ? std::min(uint32_t{segment.last} + 1, uint32_t{xex::runVector})
                                                : uint32_t{segment.last} + 1;
      ResolveCode(state, *image, s, at, end, splits);
      // The code's labels first: text breaks at them.
      WantOperands(state, *image, s, at, end);
      ClassifyData(state, *image, s, at, end, *sets);
      at = end;
    }
    for (uint8_t& byte : state.tables.segments[s].bytes) byte &= static_cast<uint8_t>(~PlanSegment::reached);
  }
  for (const SplitInstruction& split : splits)
    WantOperand(state, split.segment, split.address, split.bytes[0], split.bytes[1], split.bytes[2]);
  state.tables.splits = std::move(splits);
  for (const HintLabel& label : state.hints.labels) state.Want(label.address);
  // Every entry the trace starts from where it finds code has a label: the
  // run and init addresses, the hints' entries, and the code found without a
  // reference (pointers' targets, routines after a routine's end).
  state.entries.ForEach([&](uint16_t at) { state.Want(at); });
}

}  // namespace plan
