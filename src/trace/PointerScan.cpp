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
      const char* mnemonic = cpu::OpcodeTable[opcode].mnemonic;
      if (mnemonic == nullptr) continue;
      for (const EffectRow& row : effectRows) {
        if (row.mnemonic == std::string_view(mnemonic, 3)) effects[opcode] = row.effect;
      }
    }
    return effects;
  }();
  return table;
}

enum IndexRegister : uint8_t { noIndex, indexX, indexY };

// A register whose value came from an immediate operand, or from a table
// read with an index register as it was at one time; or is unknown.
struct Known {
  int32_t value = -1;
  uint16_t loadedAt = 0;
  int32_t table = -1;
  IndexRegister index = noIndex;
  uint32_t indexVersion = 0;
  bool Valid() const { return value >= 0; }
};

// Two bytes read from two tables with the same index: the halves of one
// address from a split table. Tables one byte apart are one table of words.
bool FromSplitTable(const Known& low, const Known& high) {
  return low.table >= 0 && high.table >= 0 && low.index == high.index && low.indexVersion == high.indexVersion &&
         (low.table > high.table ? low.table - high.table : high.table - low.table) >= 2;
}

// Two bytes read with the same index from one table, the high byte right
// after the low one: a word of a table of words or records.
bool FromWordTable(const Known& low, const Known& high) {
  return low.table >= 0 && high.table == low.table + 1 && low.index == high.index &&
         low.indexVersion == high.indexVersion;
}

// A store to an address, or to an address plus an index register as it was
// at one time (STA ICBAL,X with the channel in X).
struct KnownStore {
  uint16_t address = 0;
  IndexRegister index = noIndex;
  uint32_t indexVersion = 0;
  Known byte;
};

// The registers along one straight stretch of code, its last stores and the
// last two bytes it pushed, while no pull followed. An index register's
// version counts its changes.
struct Registers {
  Known a, x, y;
  std::array<KnownStore, 8> stores{};
  std::size_t storeCount = 0;
  std::array<uint32_t, 3> versions{};  // by IndexRegister
  std::array<Known, 2> pushed{};
  std::size_t pushCount = 0;

  // As at a stretch's start. The stores and pushes past their counts are
  // never read: they need not be cleared, which costs more than the rest.
  void Forget() {
    a = x = y = Known{};
    storeCount = 0;
    versions = {};
    pushCount = 0;
  }
};

constexpr uint32_t noAddress = addressCount + 1;

void Store(Registers& registers, const Instruction& instruction, const Known& value, std::vector<Pointer>& pointers,
           TableReads* tables) {
  const cpu::AddrMode mode = cpu::OpcodeTable[instruction.opcode].mode;
  const IndexRegister index = mode == cpu::AddrMode::ZeroPageX || mode == cpu::AddrMode::AbsoluteX   ? indexX
                              : mode == cpu::AddrMode::AbsoluteY || mode == cpu::AddrMode::ZeroPageY ? indexY
                                                                                                     : noIndex;
  if (index == noIndex && mode != cpu::AddrMode::ZeroPage && mode != cpu::AddrMode::Absolute) return;
  const uint16_t address = instruction.operand;
  const uint32_t indexVersion = registers.versions[index];
  if (index != noIndex && !value.Valid()) {
    // Only the immediate halves of a pair go through an index: a byte stored
    // so makes nothing, but no longer holds what was stored there before.
    for (std::size_t i = 0; i < registers.storeCount; ++i) {
      KnownStore& other = registers.stores[i];
      if (other.address == address && other.index == index && other.indexVersion == indexVersion) other.byte = Known{};
    }
    return;
  }
  std::size_t slot = registers.storeCount;
  for (std::size_t i = 0; i < registers.storeCount; ++i) {
    const KnownStore& other = registers.stores[i];
    if (other.index != index || other.indexVersion != indexVersion) continue;
    if (other.address == address) slot = i;
    const bool low = other.address == static_cast<uint16_t>(address + 1);
    const bool high = static_cast<uint16_t>(other.address + 1) == address;
    if (!low && !high) continue;
    const Known& lowByte = low ? value : other.byte;
    const Known& highByte = low ? other.byte : value;
    const uint16_t vector = low ? address : other.address;
    if (value.Valid() && other.byte.Valid()) {
      const bool codeVector = index == noIndex && IsOsCodeVector(vector);
      pointers.push_back({static_cast<uint16_t>(lowByte.value | highByte.value << 8), lowByte.loadedAt,
                          highByte.loadedAt, codeVector ? PointerUse::CodeVector : PointerUse::Stored,
                          index == noIndex ? vector : noVector});
    } else if (tables != nullptr && index == noIndex &&
               (FromSplitTable(lowByte, highByte) || FromWordTable(lowByte, highByte))) {
      tables->splitTables.push_back({static_cast<uint16_t>(lowByte.table), static_cast<uint16_t>(highByte.table),
                                     vector, SplitUse::Stored});
    }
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
  registers.stores[slot] = {address, index, indexVersion, value};
}

// The byte an indexed operand reads, as far as the scan follows it.
Known ReadFromTable(const Registers& registers, const Instruction& instruction, cpu::AddrMode mode) {
  Known read;
  read.table = instruction.operand;
  read.index = mode == cpu::AddrMode::AbsoluteX ? indexX : indexY;
  read.indexVersion = registers.versions[read.index];
  return read;
}

void Push(Registers& registers, const Known& value) {
  if (registers.pushCount == registers.pushed.size()) {
    registers.pushed[0] = registers.pushed[1];
    --registers.pushCount;
  }
  registers.pushed[registers.pushCount++] = value;
}

}  // namespace

std::vector<Pointer> ScanPointers(const Memory& memory, std::span<const uint16_t> starts, uint64_t& budget,
                                  TableReads* tables) {
  std::vector<Pointer> pointers;
  const std::array<Effect, 256>& effects = EffectTable();
  Registers registers;
  uint32_t expected = noAddress;
  for (const uint16_t at : starts) {
    if (budget > 0) --budget;
    if (at != expected) registers.Forget();
    const Instruction instruction = DecodeAt(memory, at);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[instruction.opcode];
    const bool immediate = info.mode == cpu::AddrMode::Immediate;
    const bool accumulator = info.mode == cpu::AddrMode::Accumulator;
    const bool indexed = info.mode == cpu::AddrMode::AbsoluteX || info.mode == cpu::AddrMode::AbsoluteY;
    if (tables != nullptr && indexed && info.access != cpu::Access::Write)
      tables->indexed.push_back(instruction.operand);
    const Known loaded = immediate ? Known{instruction.operand & 0xFF, at}
                         : indexed && tables != nullptr ? ReadFromTable(registers, instruction, info.mode)
                                                        : Known{};
    const Effect effect = effects[instruction.opcode];
    switch (effect) {
      case Effect::None: break;
      case Effect::LoadA: registers.a = loaded; break;
      case Effect::LoadX: registers.x = loaded; break;
      case Effect::LoadY: registers.y = loaded; break;
      case Effect::StoreA: Store(registers, instruction, registers.a, pointers, tables); break;
      case Effect::StoreX: Store(registers, instruction, registers.x, pointers, tables); break;
      case Effect::StoreY: Store(registers, instruction, registers.y, pointers, tables); break;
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
        Push(registers, registers.a);
        // The high byte goes first: an RTS pulls the low byte, then the high.
        if (registers.pushCount == registers.pushed.size() && registers.pushed[0].Valid() &&
            registers.pushed[1].Valid()) {
          const Known& low = registers.pushed[1];
          const Known& high = registers.pushed[0];
          const auto built = static_cast<uint16_t>(low.value | high.value << 8);
          pointers.push_back({static_cast<uint16_t>(built + 1), low.loadedAt, high.loadedAt, PointerUse::Return});
          registers.pushCount = 0;
        }
        break;
      case Effect::PullA:
        registers.a = Known{};
        registers.pushCount = 0;
        break;
      case Effect::Stack: registers.pushCount = 0; break;
    }
    if (effect == Effect::LoadX || effect == Effect::Tax || effect == Effect::SetX) ++registers.versions[indexX];
    if (effect == Effect::LoadY || effect == Effect::Tay || effect == Effect::SetY) ++registers.versions[indexY];
    const auto pass = [&](const Known& low, const Known& high, PointerUse use) {
      if (low.Valid() && high.Valid())
        pointers.push_back({static_cast<uint16_t>(low.value | high.value << 8), low.loadedAt, high.loadedAt, use});
    };
    expected = After(instruction, at);
    switch (instruction.flow) {
      case cpu::Flow::Call:
        if (instruction.target == setVerticalBlankVector) {
          pass(registers.y, registers.x, PointerUse::CodeVector);
        } else {
          pass(registers.a, registers.x, PointerUse::Call);
        }
        registers.Forget();
        break;
      case cpu::Flow::Jump:
        pass(registers.a, registers.x, PointerUse::Call);
        expected = noAddress;
        break;
      case cpu::Flow::Return:
        // RTS goes to the pushed address plus one.
        if (tables != nullptr && instruction.opcode == cpu::opcodeRts &&
            registers.pushCount == registers.pushed.size()) {
          const Known& low = registers.pushed[1];
          const Known& high = registers.pushed[0];
          if (FromSplitTable(low, high)) {
            tables->splitTables.push_back(
                {static_cast<uint16_t>(low.table), static_cast<uint16_t>(high.table), 0, SplitUse::Pushed});
          } else if (low.table >= 0 && high.Valid()) {
            tables->splitTables.push_back(
                {static_cast<uint16_t>(low.table), static_cast<uint16_t>(low.table), 0, SplitUse::Pushed, high.value});
          }
        }
        expected = noAddress;
        break;
      case cpu::Flow::IndirectJump:
      case cpu::Flow::Break:
      case cpu::Flow::Invalid: expected = noAddress; break;
      case cpu::Flow::Next:
      case cpu::Flow::Branch: break;
    }
  }
  return pointers;
}

}  // namespace trace
