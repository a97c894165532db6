#include "analysis/InitReading.h"

#include <algorithm>
#include <array>

#include "cpu/OpcodeTable.h"
#include "xex/AtariFacts.h"

namespace analysis {
namespace {

// Enough for the few instructions that bank the ROM out; a longer routine is
// past a static reading.
constexpr int instructionLimit = 64;

// Instructions after which a value loaded before them is still known: the
// stores, and those that neither read nor change anything but the flags (SEI,
// CLD, NOP and the like), which is what init routines put between a load and
// their store to PORTB.
bool KeepsRegisters(const cpu::OpcodeInfo& info) {
  return info.access == cpu::Access::Write ||
         (info.registerUse == cpu::Register::Kept && info.access == cpu::Access::None && info.flow == cpu::Flow::Next);
}

// The place of the register a load or store names among A, X and Y.
std::size_t RegisterIndex(cpu::Register named) {
  return named == cpu::Register::A ? 0 : named == cpu::Register::X ? 1 : 2;
}

bool Named(cpu::Register use) {
  return use == cpu::Register::A || use == cpu::Register::X || use == cpu::Register::Y;
}

// ORA, AND or EOR with an immediate ($09, $29, $49), on A.
// ORA sets the bits of its operand, AND clears those its operand clears:
// either way they are known; EOR flips bits and knows no more.
std::optional<KnownBits> Combined(uint8_t opcode, KnownBits a, uint8_t operand) {
  const auto bits = [](int value, int known) {
    return KnownBits{static_cast<uint8_t>(value), static_cast<uint8_t>(known)};
  };
  switch (opcode) {
    case 0x09: return bits(a.value | operand, a.known | operand);
    case 0x29: return bits(a.value & operand, a.known | ~operand);
    case 0x49: return bits(a.value ^ operand, a.known);
    default: return std::nullopt;
  }
}

}  // namespace

InitReading ReadInit(std::span<const uint8_t> memory, const xex::AddressSet& loaded, uint16_t address,
                     std::optional<KnownBits> portbBefore) {
  InitReading reading;
  const auto at = [&](uint16_t where) -> std::optional<uint8_t> {
    if (!loaded.Test(where)) return std::nullopt;
    return memory[where];
  };
  // A, X and Y, as far as they are known.
  std::array<std::optional<KnownBits>, 3> registers{};
  std::optional<KnownBits> portb = portbBefore;
  // The instructions read so far: few, so a list is cheaper than a set.
  std::array<uint16_t, instructionLimit> visited{};
  std::size_t visitedCount = 0;
  bool straight = true;  // no branch or call on the way
  uint16_t pc = address;
  for (int count = 0; count < instructionLimit; ++count) {
    const std::optional<uint8_t> opcode = at(pc);
    if (!opcode) break;
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[*opcode];
    if (info.mnemonic == nullptr) break;
    const int operandBytes = info.length - 1;
    std::array<uint8_t, 2> operand{};
    bool whole = true;
    for (int index = 0; index < operandBytes && whole; ++index) {
      const std::optional<uint8_t> byte = at(static_cast<uint16_t>(pc + 1 + index));
      whole = byte.has_value();
      if (whole) operand[static_cast<std::size_t>(index)] = *byte;
    }
    if (!whole) break;
    visited[visitedCount++] = pc;
    const uint16_t target = static_cast<uint16_t>(operand[0] | operand[1] << 8);
    if (info.flow == cpu::Flow::Jump) {
      reading.neverReturns =
          straight && std::find(visited.begin(), visited.begin() + static_cast<std::ptrdiff_t>(visitedCount), target) !=
                          visited.begin() + static_cast<std::ptrdiff_t>(visitedCount);
      break;
    }
    if (info.flow == cpu::Flow::Return || info.flow == cpu::Flow::Break || info.flow == cpu::Flow::IndirectJump) break;
    straight = straight && info.flow == cpu::Flow::Next;
    const bool named = Named(info.registerUse);
    const bool immediate = info.mode == cpu::AddrMode::Immediate;
    const bool atPortb = info.mode == cpu::AddrMode::Absolute && target == xex::portb;
    const std::optional<KnownBits> combined =
        immediate ? Combined(*opcode, registers[0].value_or(KnownBits{}), operand[0]) : std::nullopt;
    if (named && info.access == cpu::Access::Read && immediate) {
      registers[RegisterIndex(info.registerUse)] = KnownBits{operand[0], 0xFF};
    } else if (named && info.access == cpu::Access::Read && atPortb) {
      registers[RegisterIndex(info.registerUse)] = portb.value_or(KnownBits{});
    } else if (combined) {
      registers[0] = combined;
    } else if (named && info.access == cpu::Access::Write && atPortb) {
      // A store of a value the code computed leaves the register unknown.
      const std::optional<KnownBits> value = registers[RegisterIndex(info.registerUse)];
      portb = value;
      reading.portb = value && value->known != 0 ? value : std::nullopt;
    } else if (!KeepsRegisters(info)) {
      registers = {};
    }
    pc = static_cast<uint16_t>(pc + info.length);
  }
  return reading;
}

}  // namespace analysis
