#include "trace/ByteClassification.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cpu/OpcodeTable.h"
#include "trace/CrossReferences.h"
#include "trace/Instruction.h"
#include "trace/LabelledOperand.h"
#include "trace/TextRuns.h"

namespace trace {

namespace {

constexpr std::size_t wordTableMinimum = 2;  // words in a row that make a table
constexpr uint8_t opcodeBitZeroPage = 0x24;
constexpr uint8_t opcodeBitAbsolute = 0x2C;

uint16_t WordAt(const Memory& image, uint32_t address) {
  return static_cast<uint16_t>(image[address] | image[address + 1] << 8);
}

// The word at of a word table points at its label.
void WantPointer(PlanState& state, const Memory& image, std::size_t s, uint32_t at) {
  const uint16_t word = WordAt(image, at);
  if (!state.Labelable(word)) return;
  state.Want(word);
  state.uses.push_back({word, ReferenceKind::Pointer, static_cast<uint16_t>(at), static_cast<uint32_t>(s)});
}

// The BIT skip: a BIT whose operand is an instruction that a way enters (the
// code jumps over it by running the BIT). The BIT's opcode is then a byte of
// its own, and the hidden instruction a line with its label.
bool HidesAnInstruction(const PlanState& state, const Memory& image, std::size_t s, uint32_t at,
                        const Instruction& bit) {
  if (image[at] != opcodeBitAbsolute && image[at] != opcodeBitZeroPage) return false;
  if (!(state.tables.segments[s].bytes[at + 1 - state.tables.segments[s].first] & PlanSegment::reached)) return false;
  const Instruction hidden = DecodeAt(image, static_cast<uint16_t>(at + 1));
  if (hidden.flow == Flow::Invalid || hidden.length + 1u != bit.length) return false;
  for (uint32_t byte = at + 1; byte < at + bit.length; ++byte) {
    if (state.IsForcedData(s, byte)) return false;
  }
  return true;
}

// Instruction lines where a trace took an opcode and the instruction fits in
// the stretch; the first one wins where two overlap.
void ResolveCode(PlanState& state, const Memory& image, std::size_t s, uint32_t first, uint32_t end) {
  for (uint32_t at = first; at < end;) {
    if (!(state.Byte(s, at) & PlanSegment::reached)) {
      ++at;
      continue;
    }
    const Instruction instruction = DecodeAt(image, static_cast<uint16_t>(at));
    bool fits = instruction.flow != Flow::Invalid && at + instruction.length <= end;
    for (uint32_t byte = at; fits && byte < at + instruction.length; ++byte) fits = !state.IsForcedData(s, byte);
    if (!fits) {
      ++at;
      continue;
    }
    if (HidesAnInstruction(state, image, s, at, instruction)) {
      if (state.finalOwner[at] == static_cast<int32_t>(s)) state.skipOpcodes.set(at);
      ++at;
      continue;
    }
    state.SetRole(s, at, ByteRole::Instruction);
    for (uint32_t byte = at + 1; byte < at + instruction.length; ++byte) state.SetRole(s, byte, ByteRole::Operand);
    at += instruction.length;
  }
}

// The words in a row from address, up to end, that point at traced code.
std::size_t WordRun(const PlanState& state, const Memory& image, std::size_t s, uint32_t address, uint32_t end) {
  std::size_t count = 0;
  for (uint32_t at = address; at + 1 < end; at += 2) {
    if (state.Role(s, at) != ByteRole::Data || state.Role(s, at + 1) != ByteRole::Data) break;
    if (state.ForcedIn(s, at) != Forced::None || state.ForcedIn(s, at + 1) != Forced::None) break;
    if (!state.traced.test(WordAt(image, at))) break;
    ++count;
  }
  return count;
}

void ClassifyData(PlanState& state, const Memory& image, std::size_t s, uint32_t first, uint32_t end) {
  for (uint32_t at = first; at < end;) {
    if (state.Role(s, at) != ByteRole::Data) {
      ++at;
      continue;
    }
    switch (state.ForcedIn(s, at)) {
      case Forced::Text:
        if (IsTextCharacter(image[at])) state.SetRole(s, at, ByteRole::Text);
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
    // The bytes from here that neither code nor hints claim.
    uint32_t free = at;
    while (free < end && state.Role(s, free) == ByteRole::Data && state.ForcedIn(s, free) == Forced::None) ++free;
    while (at < free) {
      const std::size_t text =
          IsTextCharacter(image[at]) ? TextRunAt(std::span<const uint8_t>(image.data() + at, free - at)) : 0;
      if (text > 0) {
        for (uint32_t byte = at; byte < at + text; ++byte) state.SetRole(s, byte, ByteRole::Text);
        at += static_cast<uint32_t>(text);
        continue;
      }
      const std::size_t words =
          at + 1 < free && state.traced.test(WordAt(image, at)) ? WordRun(state, image, s, at, free) : 0;
      if (words >= wordTableMinimum) {
        for (std::size_t i = 0; i < words; ++i, at += 2) {
          state.SetRole(s, at, ByteRole::Word);
          state.SetRole(s, at + 1, ByteRole::WordHigh);
          WantPointer(state, image, s, at);
        }
        continue;
      }
      ++at;
    }
  }
  // Forced words point wherever they point: only loaded addresses get labels.
  for (uint32_t at = first; at + 1 < end; ++at) {
    if (state.Role(s, at) == ByteRole::Word && state.ForcedIn(s, at) == Forced::Words &&
        state.Labelable(WordAt(image, at)))
      WantPointer(state, image, s, at);
  }
}

void WantOperands(PlanState& state, const Memory& image, std::size_t s, uint32_t first, uint32_t end) {
  for (uint32_t at = first; at < end; ++at) {
    if (state.Role(s, at) != ByteRole::Instruction) continue;
    const auto address = static_cast<uint16_t>(at);
    const uint8_t opcode = image[at];
    const uint8_t byte1 = at + 1 < end ? image[at + 1] : 0;
    const uint8_t byte2 = at + 2 < end ? image[at + 2] : 0;
    const auto label =
        LabelledOperand(OpcodeTable[opcode].mode, address, byte1, byte2, state.tables.ImmediateAt(s, address));
    if (!label || !state.Labelable(label->address)) continue;
    const OpcodeInfo& info = OpcodeTable[opcode];
    state.Want(label->address, info.mode == AddrMode::AbsoluteX || info.mode == AddrMode::AbsoluteY);
    state.uses.push_back({label->address, UseOf(opcode, info, label->form), address, static_cast<uint32_t>(s)});
  }
}

}  // namespace

void ClassifyBytes(PlanState& state) {
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  auto image = std::make_unique<Memory>();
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
      ResolveCode(state, *image, s, at, end);
      ClassifyData(state, *image, s, at, end);
      WantOperands(state, *image, s, at, end);
      at = end;
    }
    for (uint8_t& byte : state.tables.segments[s].bytes) byte &= static_cast<uint8_t>(~PlanSegment::reached);
  }
  for (const HintLabel& label : state.hints.labels) state.Want(label.address);
  // Every entry the trace starts from where it finds code has a label: the
  // run and init addresses, the hints' entries, and the code found without a
  // reference (pointers' targets, routines after a routine's end).
  for (uint32_t at = 0; at < addressCount; ++at) {
    if (state.entries.test(at)) state.Want(static_cast<uint16_t>(at));
  }
}

}  // namespace trace
