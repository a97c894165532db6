#include "trace/CodeTracer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <queue>
#include <span>
#include <string_view>

#include "cpu/OpcodeTable.h"
#include "trace/Instruction.h"
#include "trace/OsVectors.h"
#include "trace/TextRuns.h"

namespace trace {

namespace {

// How control reaches an address from an instruction.
enum class Way : uint8_t { OnToNext, BranchWay, JumpTarget, IntoCall, BackFromCall };

// Calls way(to, kind) for every address control may reach from the
// instruction; next is the address right after it.
template <typename Visit>
void ForEachWay(const Instruction& instruction, uint32_t next, Visit way) {
  switch (instruction.flow) {
    case Flow::Next: way(next, Way::OnToNext); break;
    case Flow::Branch:
      way(next, Way::BranchWay);
      way(instruction.target, Way::BranchWay);
      break;
    case Flow::Jump: way(instruction.target, Way::JumpTarget); break;
    case Flow::Call:
      way(instruction.target, Way::IntoCall);
      way(next, Way::BackFromCall);
      break;
    case Flow::Return:
    case Flow::IndirectJump:
    case Flow::Break:
    case Flow::Invalid: break;
  }
}

// What an instruction does to the registers, as far as following immediate
// values into pointers needs it.
enum class Effect : uint8_t {
  None, LoadA, LoadX, LoadY, StoreA, StoreX, StoreY, Tax, Tay, Txa, Tya, SetA, SetX, SetY, ShiftA,
};

struct EffectRow {
  std::string_view mnemonic;
  Effect effect;
};

// Every mnemonic that loads, stores, moves or changes A, X or Y; the others
// leave them alone.
constexpr std::array<EffectRow, 25> effectRows{{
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
    {"PLA", Effect::SetA},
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

// The registers along one straight stretch of code.
struct Registers {
  Known a, x, y;
  std::array<KnownStore, 8> stores{};
  std::size_t storeCount = 0;
};

enum Flag : uint8_t {
  explored = 1,
  unsound = 2,
  kept = 4,
  codeByte = 8,
  tried = 16,  // taken as a pointer's target, or by the second pass, once already
  text = 32,   // in a string
  keptTrusted = 64,  // kept on the way from a trusted entry
  predecessors = 128,  // predHead holds the last edge into the address
};

constexpr uint32_t noAddress = addressCount + 1;
constexpr uint32_t pointedTextMinimum = 2;
constexpr std::size_t stringMinimum = 5;  // printable characters of a string a way may not run through
// What passing over all memory costs, in instructions looked at.
constexpr uint64_t wholeMemoryCost = addressCount / 4;

class Tracer {
 public:
  Tracer(const TraceInput& input, uint64_t& budget)
      : memory(*input.memory),
        input(input),
        runnable(input.executable & ~input.dataStops),
        budget(budget),
        flags(addressCount),
        predHead(std::make_unique_for_overwrite<int32_t[]>(addressCount)) {}

  TraceResult Run() {
    // Each trace passes over the whole memory a few times, whatever it finds:
    // that is paid for first, so that thousands of init calls stay cheap.
    if (budget < wholeMemoryCost) {
      budget = 0;
      return {};
    }
    budget -= wholeMemoryCost;
    MarkStrings();
    for (uint16_t entry : input.trusted) Explore(entry);
    Judge();
    for (uint16_t entry : input.trusted) Keep(entry, true);
    // Trusted code is code whatever follows it: a way that joins it is as
    // sound as it is.
    Rejudge();
    for (uint16_t entry : input.trusted) Keep(entry, true);
    for (;;) {
      if (FollowPointers()) continue;
      if (!SecondPass()) break;
    }
    TraceResult result;
    result.pointers = ScanPointers();  // sorts keptList
    result.starts = keptList;
    return result;
  }

 private:
  bool Has(uint32_t address, uint8_t flag) const { return (flags[address] & flag) != 0; }

  // Where code may be: loaded, and not called data by a hint.
  bool Runnable(uint32_t address) const {
    return address < addressCount && runnable[address];
  }

  // The instruction's bytes are all where code may be.
  bool Fits(const Instruction& instruction, uint16_t address) const {
    if (instruction.flow == Flow::Invalid || !FitsInMemory(instruction, address)) return false;
    for (uint32_t at = address; at < uint32_t{address} + instruction.length; ++at) {
      if (!Runnable(at)) return false;
    }
    return true;
  }

  static uint32_t After(const Instruction& instruction, uint16_t address) {
    return uint32_t{address} + instruction.length;
  }

  int32_t FirstPredecessor(uint16_t of) const { return Has(of, predecessors) ? predHead[of] : -1; }

  void AddPredecessor(uint16_t of, uint16_t from) {
    predNext.push_back(FirstPredecessor(of));
    predFrom.push_back(from);
    predHead[of] = static_cast<int32_t>(predFrom.size() - 1);
    flags[of] |= predecessors;
  }

  void Explore(uint16_t entry) {
    if (!Runnable(entry) || Has(entry, explored)) return;
    std::vector<uint16_t> stack{entry};
    while (!stack.empty()) {
      const uint16_t at = stack.back();
      stack.pop_back();
      if (Has(at, explored)) continue;
      if (budget == 0) return;
      --budget;
      flags[at] |= explored;
      fresh.push_back(at);
      const Instruction instruction = DecodeAt(memory, at);
      if (!Fits(instruction, at)) continue;
      const auto follow = [&](uint32_t to, bool dependsOn) {
        if (!Runnable(to)) return;
        const auto target = static_cast<uint16_t>(to);
        if (dependsOn) AddPredecessor(target, at);
        if (!Has(target, explored)) stack.push_back(target);
      };
      ForEachWay(instruction, After(instruction, at),
                 [&](uint32_t to, Way way) { follow(to, way != Way::IntoCall); });
    }
  }

  // A way on from an instruction: into hinted data is a sound end; outside the
  // executable bytes it is sound only for a jump or call (the ROM, say).
  bool WayIsSound(uint32_t to, bool outsideIsSound) const {
    if (to >= addressCount) return false;
    if (input.dataStops.test(to)) return true;
    if (!input.executable.test(to)) return outsideIsSound;
    return Has(to, explored) && !Has(to, unsound);
  }

  bool Sound(uint16_t at) const {
    if (Has(at, keptTrusted)) return true;
    const Instruction instruction = DecodeAt(memory, at);
    if (!Fits(instruction, at)) return false;
    const uint32_t next = After(instruction, at);
    switch (instruction.flow) {
      case Flow::Next: return WayIsSound(next, false);
      case Flow::Call: return PlausibleTarget(instruction.target) && WayIsSound(next, false);
      case Flow::Branch: return WayIsSound(next, false) || WayIsSound(instruction.target, false);
      case Flow::Jump: return PlausibleTarget(instruction.target) && WayIsSound(instruction.target, true);
      case Flow::Return: return true;
      case Flow::IndirectJump: return PlausibleVector(instruction.operand);
      case Flow::Break:
      case Flow::Invalid: break;
    }
    return false;
  }

  // Judges the instructions explored since the last call. They start out sound;
  // each one found unsound makes those that depend on it look again. Earlier
  // instructions never depend on later ones: their successors were explored
  // with them.
  void Judge() {
    std::vector<uint16_t> queue;
    for (uint16_t at : fresh) {
      if (!Sound(at)) {
        flags[at] |= unsound;
        queue.push_back(at);
      }
    }
    fresh.clear();
    while (!queue.empty()) {
      const uint16_t at = queue.back();
      queue.pop_back();
      for (int32_t edge = FirstPredecessor(at); edge >= 0; edge = predNext[static_cast<std::size_t>(edge)]) {
        const uint16_t from = predFrom[static_cast<std::size_t>(edge)];
        if (Has(from, unsound) || Sound(from)) continue;
        flags[from] |= unsound;
        queue.push_back(from);
      }
    }
  }

  // Judges every instruction explored anew, and forgets what was kept.
  void Rejudge() {
    for (uint32_t at = 0; at < addressCount; ++at) {
      if (!Has(at, explored)) continue;
      flags[at] &= static_cast<uint8_t>(~unsound);
      fresh.push_back(static_cast<uint16_t>(at));
    }
    Judge();
    for (uint8_t& flag : flags) flag &= static_cast<uint8_t>(~(kept | keptTrusted | codeByte));
    keptList.clear();
    routineEnds.clear();
  }

  // Takes the sound instructions reachable from entry as code. The way from a
  // trusted entry is trusted too, into every routine it calls or jumps to,
  // and followed even where it is doubtful; only the two ways of a branch
  // are judged, since one of them may never be taken, and a doubtful one is
  // left out.
  void Keep(uint16_t entry, bool trusted) {
    struct Visit {
      uint16_t at;
      bool trusted;
    };
    std::vector<Visit> stack{{entry, trusted}};
    while (!stack.empty()) {
      const Visit visit = stack.back();
      stack.pop_back();
      if (!Runnable(visit.at) || !Has(visit.at, explored)) continue;
      if (Has(visit.at, visit.trusted ? keptTrusted : kept)) continue;
      if (Has(visit.at, unsound) && !visit.trusted) continue;
      const Instruction instruction = DecodeAt(memory, visit.at);
      if (!Fits(instruction, visit.at)) continue;
      if (!Has(visit.at, kept)) keptList.push_back(visit.at);
      flags[visit.at] |= visit.trusted ? kept | keptTrusted : kept;
      const uint32_t next = After(instruction, visit.at);
      for (uint32_t at = visit.at; at < next; ++at) flags[at] |= codeByte;
      const bool endsRoutine =
          instruction.flow == Flow::Return || instruction.flow == Flow::Jump || instruction.flow == Flow::IndirectJump;
      if (endsRoutine && next < addressCount) routineEnds.push_back(static_cast<uint16_t>(next));
      // A sound way on keeps the trust; a doubtful one is followed only
      // where it must be taken.
      const auto follow = [&](uint32_t to, bool mustBeTaken) {
        if (!Runnable(to) || !Has(to, explored)) return;
        const auto target = static_cast<uint16_t>(to);
        if (!Has(target, unsound) || (visit.trusted && mustBeTaken)) stack.push_back({target, visit.trusted});
      };
      ForEachWay(instruction, next, [&](uint32_t to, Way way) { follow(to, way != Way::BranchWay); });
    }
  }

  // A pointer handed to a call points at a string as often as at code: two
  // printable characters before a string's end ($00, or $9B, the ATASCII end
  // of line) are enough. Code seldom has them so: JSR $9B4C would be " L".
  bool PointsAtText(uint16_t address) const {
    uint32_t end = address;
    while (end < addressCount && IsTextCharacter(memory[end])) ++end;
    return end - address >= pointedTextMinimum && EndsString(end);
  }

  bool EndsString(uint32_t address) const {
    return address < addressCount && (memory[address] == 0x00 || memory[address] == 0x9B);
  }

  // A pointer's target becomes code when it is handed to the OS as code, or
  // when it does not read as text and the trace from it is sound.
  void TryTarget(uint16_t target, bool codeVector) {
    if (!Runnable(target) || Has(target, kept)) return;
    if (codeVector) {
      Explore(target);
      Judge();
      Keep(target, true);
      return;
    }
    if (Has(target, tried)) return;
    flags[target] |= tried;
    if (PointsAtText(target)) return;
    Explore(target);
    Judge();
    if (!Has(target, unsound)) Keep(target, false);
  }

  // The 6502 reads the high byte of JMP ($xxFF) from $xx00.
  uint16_t VectorContents(uint16_t vector) const {
    const auto high = static_cast<uint16_t>((vector & 0xFF00) | ((vector + 1) & 0x00FF));
    return static_cast<uint16_t>(memory[vector] | memory[high] << 8);
  }

  // Whether new code came of the pointers of the code found so far.
  bool FollowPointers() {
    if (keptList.size() == scannedCount) return false;
    const std::size_t before = keptList.size();
    for (const Pointer& pointer : ScanPointers()) TryTarget(pointer.target, pointer.use == PointerUse::CodeVector);
    for (std::size_t i = 0; i < before; ++i) {
      const uint16_t at = keptList[i];
      if (memory[at] != opcodeJmpIndirect) continue;
      const uint16_t vector = DecodeAt(memory, at).operand;
      if (Runnable(vector) && Runnable((vector & 0xFF00) | ((vector + 1) & 0x00FF)))
        TryTarget(VectorContents(vector), false);
    }
    scannedCount = before;
    return keptList.size() != before;
  }

  static void Forget(Known& known) { known = Known{}; }

  void Store(Registers& registers, const Instruction& instruction, const Known& value,
             std::vector<Pointer>& pointers) const {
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

  // Pointers built from immediate operands along each straight stretch of
  // the code.
  std::vector<Pointer> ScanPointers() {
    std::vector<Pointer> pointers;
    const std::array<Effect, 256>& effects = EffectTable();
    Registers registers;
    uint32_t expected = noAddress;
    std::sort(keptList.begin(), keptList.end());
    for (const uint16_t at : keptList) {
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
        case Effect::SetA: Forget(registers.a); break;
        case Effect::SetX: Forget(registers.x); break;
        case Effect::SetY: Forget(registers.y); break;
        case Effect::ShiftA:
          if (accumulator) Forget(registers.a);
          break;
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

  // Calls and jumps go to loaded memory, to the low pages (the zero page,
  // the OS's, page 6: code may be put there at run time, and $0000 is what a
  // jump to be patched holds) or to the ROM areas ($C000-$CFFF on the XL,
  // $D800-$FFFF), not to the hardware registers or to the program's RAM that
  // nothing loaded.
  bool PlausibleTarget(uint16_t target) const {
    if (input.executable.test(target)) return true;
    return target < 0x0700 || (target >= 0xC000 && target < 0xD000) || target >= 0xD800;
  }

  // JMP (vector) reads the same places.
  bool PlausibleVector(uint16_t vector) const { return PlausibleTarget(vector); }

  bool Free(uint32_t address) const { return Runnable(address) && !Has(address, codeByte) && !Has(address, text); }

  // Whether the straight run of instructions from start ends in RTS, RTI or a
  // jump (or joins code already found) over bytes no trace took and no string.
  bool RunEndsFrom(uint16_t start) {
    for (uint32_t at = start;;) {
      if (at >= addressCount) return false;
      if (Has(at, kept) && at != start) return true;
      if (!Free(at) || budget == 0) return false;
      --budget;
      const auto here = static_cast<uint16_t>(at);
      const Instruction instruction = DecodeAt(memory, here);
      if (instruction.flow == Flow::Break || !Fits(instruction, here)) return false;
      const uint32_t next = After(instruction, here);
      for (uint32_t byte = at + 1; byte < next; ++byte) {
        if (!Free(byte)) return false;
      }
      switch (instruction.flow) {
        case Flow::Return:
        case Flow::IndirectJump: return true;
        case Flow::Jump: return PlausibleTarget(instruction.target);
        case Flow::Call:
          if (!PlausibleTarget(instruction.target)) return false;
          break;
        case Flow::Branch:
          if (!Runnable(instruction.target)) return false;
          break;
        case Flow::Next:
        case Flow::Break:
        case Flow::Invalid: break;
      }
      at = next;
    }
  }

  // Strings: printable runs, half of them letters, that end as C and CIO
  // strings do. A way through a string is doubtful. Code has printable runs
  // too, ended by an operand byte $00 or $9B now and then, but of few letters
  // (JSR $285C, JSR $289B is " \( " and $9B).
  void MarkStrings() {
    for (uint32_t address = 0; address < addressCount;) {
      if (!IsTextCharacter(memory[address]) || !runnable[address]) {
        ++address;
        continue;
      }
      uint32_t end = address;
      std::size_t letters = 0;
      for (; end < addressCount && IsTextCharacter(memory[end]) && runnable[end]; ++end) {
        letters += IsLetter(memory[end]) ? 1 : 0;
      }
      const std::size_t length = end - address;
      if (length >= stringMinimum && 2 * letters >= length && EndsString(end)) {
        for (uint32_t at = address; at < end; ++at) flags[at] |= text;
      }
      address = end;
    }
  }

  static bool IsLetter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

  // Routines that no trace reached: where a routine of the code ends, the next
  // one may begin. Each straight run there that ends as a routine does is
  // traced as an entry, lowest address first, so that a run of such routines
  // is found one after the other.
  bool SecondPass() {
    const std::size_t before = keptList.size();
    std::priority_queue<uint16_t, std::vector<uint16_t>, std::greater<>> starts;
    for (;;) {
      for (uint16_t at : routineEnds) starts.push(at);
      routineEnds.clear();
      if (starts.empty() || budget == 0) break;
      const uint16_t at = starts.top();
      starts.pop();
      if (!Free(at) || Has(at, tried)) continue;
      flags[at] |= tried;
      if (!RunEndsFrom(at)) continue;
      Explore(at);
      Judge();
      if (!Has(at, unsound)) Keep(at, false);
    }
    return keptList.size() != before;
  }

  const Memory& memory;
  const TraceInput& input;
  const AddressSet runnable;  // executable and not hinted data
  uint64_t& budget;
  std::vector<uint8_t> flags;
  // Set where the flag predecessors is: the rest is never written, so that a
  // trace that finds little code touches little of it.
  std::unique_ptr<int32_t[]> predHead;
  std::vector<int32_t> predNext;
  std::vector<uint16_t> predFrom;
  std::vector<uint16_t> fresh;
  std::vector<uint16_t> keptList;     // in the order they were kept, until a scan sorts them
  std::size_t scannedCount = 0;       // of keptList, the part whose pointers were followed
  std::vector<uint16_t> routineEnds;  // addresses after a routine's end, not yet tried

};

}  // namespace

TraceResult TraceCode(const TraceInput& input, uint64_t& budget) { return Tracer(input, budget).Run(); }

}  // namespace trace
