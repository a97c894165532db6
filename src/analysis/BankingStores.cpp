#include "analysis/BankingStores.h"

#include <algorithm>
#include <array>
#include <memory>

#include "cpu/OpcodeTable.h"
#include "xex/AddressSet.h"

namespace analysis {
namespace {

// Enough for the few instructions that bank the ROM out; a longer routine is
// past a static reading.
constexpr int instructionLimit = 64;

// Memory as the segments loaded so far left it, built up a segment at a
// time, so that reading the init routines costs no more than the load.
// The bytes are not cleared: only those marked loaded are read.
class LoadedMemory {
 public:
  void Load(const xex::Segment& segment, std::span<const uint8_t> file) {
    if (segment.IsPadding()) return;
    const std::span<const uint8_t> data = file.subspan(segment.dataOffset, segment.Length());
    std::copy(data.begin(), data.end(), bytes.get() + segment.first);
    loaded.SetRange(segment.first, segment.last);
  }
  std::optional<uint8_t> At(uint16_t address) const {
    if (!loaded.Test(address)) return std::nullopt;
    return bytes[address];
  }

 private:
  std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(0x10000);
  xex::AddressSet loaded;
};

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

std::optional<uint8_t> InitPortbStore(const LoadedMemory& memory, uint16_t address) {
  // A, X and Y, when an immediate load set them.
  std::array<std::optional<uint8_t>, 3> registers{};
  std::optional<uint8_t> stored;
  uint16_t pc = address;
  for (int count = 0; count < instructionLimit; ++count) {
    const std::optional<uint8_t> opcode = memory.At(pc);
    if (!opcode) break;
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[*opcode];
    if (info.mnemonic == nullptr) break;
    if (info.flow == cpu::Flow::Return || info.flow == cpu::Flow::Break || info.flow == cpu::Flow::Jump ||
        info.flow == cpu::Flow::IndirectJump)
      break;
    const int operandBytes = info.length - 1;
    std::array<uint8_t, 2> operand{};
    for (int index = 0; index < operandBytes; ++index) {
      const std::optional<uint8_t> byte = memory.At(static_cast<uint16_t>(pc + 1 + index));
      if (!byte) return stored;
      operand[static_cast<std::size_t>(index)] = *byte;
    }
    const bool names = info.registerUse == cpu::Register::A || info.registerUse == cpu::Register::X ||
                       info.registerUse == cpu::Register::Y;
    if (names && info.access == cpu::Access::Read && info.mode == cpu::AddrMode::Immediate) {
      registers[RegisterIndex(info.registerUse)] = operand[0];
    } else if (names && info.access == cpu::Access::Write && info.mode == cpu::AddrMode::Absolute &&
               (operand[0] | operand[1] << 8) == xex::portb) {
      // A store of a value the code computed leaves the register unknown.
      stored = registers[RegisterIndex(info.registerUse)];
    } else if (!KeepsRegisters(info)) {
      registers = {};
    }
    pc = static_cast<uint16_t>(pc + info.length);
  }
  return stored;
}

}  // namespace

std::vector<BankingStore> FindBankingStores(const xex::LoadScan& scan, const xex::LoadSummary& facts,
                                            std::span<const uint8_t> file) {
  std::vector<BankingStore> stores;
  if (facts.portbStores.empty() && facts.initCalls.empty()) return stores;
  // Only the init routines need the memory; most files have none.
  std::unique_ptr<LoadedMemory> memory;
  if (!facts.initCalls.empty()) memory = std::make_unique<LoadedMemory>();
  auto call = facts.initCalls.begin();
  for (std::size_t index = 0; index < scan.segments.size(); ++index) {
    const xex::Segment& segment = scan.segments[index];
    if (memory) memory->Load(segment, file);
    // The register acts at once: the segment's byte is what PORTB holds after it.
    if (!segment.IsPadding() && segment.Holds(xex::portb))
      stores.push_back({index, file[segment.dataOffset + (xex::portb - segment.first)], false});
    for (; call != facts.initCalls.end() && call->segment == index; ++call) {
      if (const std::optional<uint8_t> value = InitPortbStore(*memory, call->address)) stores.push_back({index, *value, true});
    }
  }
  return stores;
}

}  // namespace analysis
