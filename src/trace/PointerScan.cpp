#include "trace/PointerScan.h"

#include <array>
#include <string_view>

#include "cpu/OpcodeTable.h"
#include "trace/Instruction.h"
#include "trace/OsVectors.h"

namespace trace {

namespace {

// What an instruction does to the registers, as far as following immediate
// values into pointers needs it.
enum class Effect : uint8_t {
  None, LoadA, LoadX, LoadY, StoreA, StoreX, StoreY, Tax, Tay, Txa, Tya, SetA, SetX, SetY, ShiftA, PushA, PullA, Stack,
};

struct EffectRow {
  std::string_view mnemonic;
  Effect effect;
};

// Every mnemonic that loads, stores, moves or changes A, X or Y, or pushes or
// pulls; the others leave them alone.
constexpr std::array<EffectRow, 28> effectRows{{
    {"ADC", Effect::SetA},
    {"AND", Effect::SetA},
    {"ASL", Effect::ShiftA},
    {"DEX", Effect::SetX},
    {"DEY", Effect::SetY},
    {"EOR", Effect::SetA},
    {"INX", Effect::SetX},
    {"INY", Effect::SetY},
    {"LDA", Effect::LoadA},
    {"LDX", Effect::LoadX},
    {"LDY", Effect::LoadY},
    {"LSR", Effect::ShiftA},
    {"ORA", Effect::SetA},
    {"PHA", Effect::PushA},
    {"PHP", Effect::Stack},
    {"PLA", Effect::PullA},
    {"PLP", Effect::Stack},
    {"ROL", Effect::ShiftA},
    {"ROR", Effect::ShiftA},
    {"SBC", Effect::SetA},
    {"STA", Effect::StoreA},
    {"STX", Effect::StoreX},
    {"STY", Effect::StoreY},
    {"TAX", Effect::Tax},
    {"TAY", Effect::Tay},
    {"TSX", Effect::SetX},
    {"TXA", Effect::Txa},
    {"TYA", Effect::Tya},
}};

const std::array<Effect, 256>& EffectTable() {
  static const std::array<Effect, 256> table = [] {
    std::array<Effect, 256> effects{};
    for (std::size_t opcode = 0; opcode < effects.size(); ++opcode) {
      const char* mnemonic = OpcodeTable[opcode].mnemonic;
      if (mnemonic == nullptr) continue;
      for (const EffectRow& row : effectRows) {
        if (row.mnemonic == std::string_view(mnemonic, 3)) effects[opcode] = row.effect;
      }
    }
    return effects;
  }();
  return table;
}

// A register whose value came from an immediate operand, or is unknown.
struct Known {
  int32_t value = -1;
  uint16_t loadedAt = 0;
  bool Valid() const { return value >= 0; }
};

struct KnownStore {
  uint16_t address = 0;
  Known byte;
};

// The registers along one straight stretch of code, its last stores, and
// the byte it pushed last, while no other push or pull followed.
struct Registers {
  Known a, x, y;
  Known pushed;
  std::array<KnownStore, 8> stores{};
  std::size_t storeCount = 0;
};

constexpr uint32_t noAddress = addressCount + 1;

void Store(Registers& registers, const Instruction& instruction, const Known& value, std::vector<Pointer>& pointers) {
  const AddrMode mode = OpcodeTable[instruction.opcode].mode;
  if (mode != AddrMode::ZeroPage && mode != AddrMode::Absolute) return;
  const uint16_t address = instruction.operand;
  std::size_t slot = registers.storeCount;
  for (std::size_t i = 0; i < registers.storeCount; ++i) {
    const KnownStore& other = registers.stores[i];
    if (other.address == address) slot = i;
    if (!value.Valid() || !other.byte.Valid()) continue;
    const bool low = other.address == static_cast<uint16_t>(address + 1);
    const bool high = static_cast<uint16_t>(other.address + 1) == address;
    if (!low && !high) continue;
    const Known& lowByte = low ? value : other.byte;
    const Known& highByte = low ? other.byte : value;
    const uint16_t vector = low ? address : other.address;
    pointers.push_back({static_cast<uint16_t>(lowByte.value | highByte.value << 8), lowByte.loadedAt,
                        highByte.loadedAt, IsOsCodeVector(vector) ? PointerUse::CodeVector : PointerUse::Stored});
  }
  if (slot == registers.storeCount) {
    if (registers.storeCount == registers.stores.size()) {
      // The oldest store gives way.
      for (std::size_t i = 1; i < registers.stores.size(); ++i) registers.stores[i - 1] = registers.stores[i];
      slot = registers.stores.size() - 1;
    } else {
      ++registers.storeCount;
    }
  }
  registers.stores[slot] = {address, value};
}

}  // namespace

std::vector<Pointer> ScanPointers(const Memory& memory, std::span<const uint16_t> starts, uint64_t& budget) {
  std::vector<Pointer> pointers;
  const std::array<Effect, 256>& effects = EffectTable();
  Registers registers;
  uint32_t expected = noAddress;
  for (const uint16_t at : starts) {
    if (budget > 0) --budget;
    if (at != expected) registers = Registers{};
    const Instruction instruction = DecodeAt(memory, at);
    const bool immediate = OpcodeTable[instruction.opcode].mode == AddrMode::Immediate;
    const bool accumulator = OpcodeTable[instruction.opcode].mode == AddrMode::Accumulator;
    const Known loaded = immediate ? Known{instruction.operand & 0xFF, at} : Known{};
    switch (effects[instruction.opcode]) {
      case Effect::None: break;
      case Effect::LoadA: registers.a = loaded; break;
      case Effect::LoadX: registers.x = loaded; break;
      case Effect::LoadY: registers.y = loaded; break;
      case Effect::StoreA: Store(registers, instruction, registers.a, pointers); break;
      case Effect::StoreX: Store(registers, instruction, registers.x, pointers); break;
      case Effect::StoreY: Store(registers, instruction, registers.y, pointers); break;
      case Effect::Tax: registers.x = registers.a; break;
      case Effect::Tay: registers.y = registers.a; break;
      case Effect::Txa: registers.a = registers.x; break;
      case Effect::Tya: registers.a = registers.y; break;
      case Effect::SetA: registers.a = Known{}; break;
      case Effect::SetX: registers.x = Known{}; break;
      case Effect::SetY: registers.y = Known{}; break;
      case Effect::ShiftA:
        if (accumulator) registers.a = Known{};
        break;
      case Effect::PushA:
        // The high byte goes first: an RTS pulls the low byte, then the high.
        if (registers.pushed.Valid() && registers.a.Valid()) {
          const auto built = static_cast<uint16_t>(registers.a.value | registers.pushed.value << 8);
          pointers.push_back({static_cast<uint16_t>(built + 1), registers.a.loadedAt, registers.pushed.loadedAt,
                              PointerUse::Return});
          registers.pushed = Known{};
        } else {
          registers.pushed = registers.a;
        }
        break;
      case Effect::PullA:
        registers.a = Known{};
        registers.pushed = Known{};
        break;
      case Effect::Stack: registers.pushed = Known{}; break;
    }

    const auto pass = [&](const Known& low, const Known& high, PointerUse use) {
      if (low.Valid() && high.Valid())
        pointers.push_back({static_cast<uint16_t>(low.value | high.value << 8), low.loadedAt, high.loadedAt, use});
    };
    expected = After(instruction, at);
    switch (instruction.flow) {
      case Flow::Call:
        if (instruction.target == setVerticalBlankVector) {
          pass(registers.y, registers.x, PointerUse::CodeVector);
        } else {
          pass(registers.a, registers.x, PointerUse::Call);
        }
        registers = Registers{};
        break;
      case Flow::Jump:
        pass(registers.a, registers.x, PointerUse::Call);
        expected = noAddress;
        break;
      case Flow::Return:
      case Flow::IndirectJump:
      case Flow::Break:
      case Flow::Invalid: expected = noAddress; break;
      case Flow::Next:
      case Flow::Branch: break;
    }
  }
  return pointers;
}

}  // namespace trace
