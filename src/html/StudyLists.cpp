/*
 * Goes through the listed lines once and gathers three lists for a reader of the program: runs of
 * typed data, OS vectors the code installs, and places where the trace stops. Instruction lines go
 * to both VectorStores and StopFinder, which append straight to the result. Other lines end the
 * stretch of code that VectorStores follows and extend or begin a data run. VectorStores carries
 * state from line to line and needs End after the last one, while StopFinder judges each
 * instruction by itself. RoutineSize stands apart and measures one routine from the plan's roles.
 */
#include "html/StudyLists.h"

#include <array>

#include "cpu/OpcodeTable.h"
#include "html/ListedLines.h"
#include "trace/InlineData.h"
#include "trace/OsVectors.h"
#include "xex/AtariFacts.h"

namespace html {

namespace {

using plan::ByteRole;

// Both halves of a word give the same kind, so a line that starts on a high byte continues the
// run. Plain data has no kind and stays out of the list.
std::optional<DataKind> DataKindOf(ByteRole role) {
  switch (role) {
    case ByteRole::Text: return DataKind::Text;
    case ByteRole::Screen: return DataKind::Screen;
    case ByteRole::Word:
    case ByteRole::WordHigh: return DataKind::Words;
    case ByteRole::SplitLow: return DataKind::SplitLow;
    case ByteRole::SplitHigh: return DataKind::SplitHigh;
    case ByteRole::Data:
    case ByteRole::Instruction:
    case ByteRole::Operand: break;
  }
  return std::nullopt;
}

// The result indexes VectorStores' registers: A, X, Y. Kept and Changed name no single register.
std::optional<std::size_t> RegisterIndex(cpu::Register use) {
  switch (use) {
    case cpu::Register::A: return 0;
    case cpu::Register::X: return 1;
    case cpu::Register::Y: return 2;
    case cpu::Register::Kept:
    case cpu::Register::Changed: break;
  }
  return std::nullopt;
}

// The OS vector whose low or high byte is at address: not RUNAD and INITAD,
// which the loader's segments set.
const trace::OsVector* VectorHolding(uint16_t address) {
  for (const trace::OsVector& vector : trace::osCodeVectors) {
    if (vector.address == xex::runVector || vector.address == xex::initVector) continue;
    // A vector takes two bytes, so $0222 and $0223 both find the vector at $0222.
    if (address == vector.address || address == vector.address + 1) return &vector;
  }
  return nullptr;
}

// SETVBV takes the vector in A: 6 for the immediate vertical blank (VVBLKI),
// 7 for the deferred one (VVBLKD).
constexpr uint8_t setImmediateVbi = 6;
constexpr uint8_t setDeferredVbi = 7;
constexpr uint16_t immediateVbiVector = 0x0222;
constexpr uint16_t deferredVbiVector = 0x0224;

// Follows the registers along each straight stretch of instructions for the
// immediates they load, and tells the stores of both bytes of a vector, or
// of one byte of it where the stretch ends before the other.
class VectorStores {
 public:
  explicit VectorStores(std::vector<InstalledVector>& found) : found(found) {}

  void Instruction(std::size_t segment, uint16_t at, std::span<const uint8_t> bytes) {
    // A jump in address or another segment means the code did not run straight on, so known
    // register values no longer hold.
    if (segment != stretchSegment || at != expected) End();
    stretchSegment = segment;
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[bytes[0]];
    // Low byte first; operand bytes that the line lacks count as 0.
    const uint16_t operand = static_cast<uint16_t>((bytes.size() > 1 ? bytes[1] : 0) |
                                                   (bytes.size() > 2 ? bytes[2] << 8 : 0));
    const std::optional<std::size_t> index = RegisterIndex(info.registerUse);
    if (info.access == cpu::Access::Read && index) {
      // LDA #$20 makes A known as $20, while a load from memory makes it unknown.
      registers[*index] = info.mode == cpu::AddrMode::Immediate ? std::optional<uint8_t>(operand & 0xFF) : std::nullopt;
    } else if (info.access == cpu::Access::Write && index &&
               (info.mode == cpu::AddrMode::ZeroPage || info.mode == cpu::AddrMode::Absolute)) {
      // Indexed stores are left out, as their address depends on a register.
      Store(segment, at, operand, registers[*index]);
    } else if (info.flow == cpu::Flow::Call && operand == trace::setVerticalBlankVector) {
      // An unknown A compares unequal to both numbers, so such a call is not told.
      const std::optional<uint8_t> which = registers[0];
      if (which == setImmediateVbi || which == setDeferredVbi) {
        // The result is dereferenced without a test, so osCodeVectors has to hold both vertical
        // blank vectors.
        const trace::OsVector& vector =
            *VectorHolding(which == setImmediateVbi ? immediateVbiVector : deferredVbiVector);
        InstalledVector installed{vector.address, vector.name, segment, at, true, true, std::nullopt};
        // X holds the high byte and Y the low one: LDY #$00 and LDX #$20 install $2000. If either
        // is unknown, the address stays empty.
        if (registers[2] && registers[1]) installed.address = static_cast<uint16_t>(*registers[2] | *registers[1] << 8);
        found.push_back(installed);
      }
    }
    // This comes after the store or call has been handled, which still needs the old values.
    if (info.registerUse == cpu::Register::Changed) registers = {};
    expected = uint32_t{at} + static_cast<uint32_t>(bytes.size());
    // A branch not taken runs on to the next line, so it keeps the stretch. Calls, jumps and
    // returns end it, and register values are not carried past them.
    if (info.flow != cpu::Flow::Next && info.flow != cpu::Flow::Branch) End();
  }

  // The stretch ends: the stores of one byte are told as they are.
  void End() {
    // Stores still waiting for their other byte are told with one of low and high set and no
    // address.
    for (const Pending& store : pending) Tell(store);
    pending.clear();
    registers = {};
    expected = noAddress;
  }

 private:
  // Above any 16 bit address and also above $10000, the value expected takes after an instruction
  // that ends at $FFFF.
  static constexpr uint32_t noAddress = 0x10001;

  // low and high tell which bytes were stored; the values stay empty where the stored register was
  // unknown.
  struct Pending {
    const trace::OsVector* vector = nullptr;
    std::size_t segment = 0;
    uint16_t store = 0;
    bool low = false;
    bool high = false;
    std::optional<uint8_t> lowValue = std::nullopt;
    std::optional<uint8_t> highValue = std::nullopt;
  };

  void Store(std::size_t segment, uint16_t at, uint16_t address, std::optional<uint8_t> value) {
    const trace::OsVector* vector = VectorHolding(address);
    if (vector == nullptr) return;
    std::size_t i = 0;
    while (i < pending.size() && pending[i].vector != vector) ++i;
    // One entry for each vector, so stores to different vectors may be interleaved.
    if (i == pending.size()) pending.push_back({.vector = vector, .segment = segment});
    Pending& store = pending[i];
    // The later store's address replaces the earlier one, so a complete pair is told at its second
    // store.
    store.store = at;
    if (address == vector->address) {
      store.low = true;
      store.lowValue = value;
    } else {
      store.high = true;
      store.highValue = value;
    }
    if (!store.low || !store.high) return;
    // Told before the erase, which would leave the reference store invalid. Once erased, another
    // store to this vector begins a new pair.
    Tell(store);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
  }

  void Tell(const Pending& store) {
    InstalledVector installed{store.vector->address, store.vector->name, store.segment, store.store,
                              store.low, store.high, std::nullopt};
    // LDA #$34, STA $0222, LDA #$12, STA $0223 gives $1234; one unknown half leaves the address
    // empty.
    if (store.lowValue && store.highValue)
      installed.address = static_cast<uint16_t>(*store.lowValue | *store.highValue << 8);
    found.push_back(installed);
  }

  std::vector<InstalledVector>& found;
  std::array<std::optional<uint8_t>, 3> registers{};  // A, X, Y: the immediate each holds
  std::vector<Pending> pending;
  std::size_t stretchSegment = 0;
  uint32_t expected = noAddress;
};

// Finds the ends of the ways through the code that the trace cannot see past.
class StopFinder {
 public:
  StopFinder(const plan::ListingPlan& plan, std::span<const xex::Segment> segments, std::span<const uint8_t> file,
             const FinalMemory& memory, std::vector<TraceStop>& found)
      : plan(plan), segments(segments), file(file), memory(memory), found(found) {}

  void Instruction(std::size_t segment, uint16_t at, std::span<const uint8_t> bytes) {
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[bytes[0]];
    // An instruction cut off by the end of its range has no whole operand to follow.
    if (bytes.size() != info.length) return;
    // Kept in 32 bits so that running past $FFFF shows instead of wrapping to 0.
    const uint32_t next = uint32_t{at} + info.length;
    const uint16_t operand = static_cast<uint16_t>((info.length > 1 ? bytes[1] : 0) |
                                                   (info.length > 2 ? bytes[2] << 8 : 0));
    // Checks one way onward. A loaded target must be code or a BIT skip; a target that is not
    // loaded is a stop, unless it is system code and the caller lets that end the way. Jumps and
    // calls do, while running on or branching into system code is still told.
    const auto goesOn = [&](uint32_t to, bool systemCodeEnds) {
      if (to > 0xFFFF) return Stop(StopKind::NotLoaded, segment, at, static_cast<uint16_t>(to));
      const auto address = static_cast<uint16_t>(to);
      if (memory.Loaded(address)) {
        if (!CodeAt(segment, address) && !BitSkip(segment, address)) Stop(StopKind::NoCode, segment, at, address);
      } else if (!(systemCodeEnds && xex::SystemCode(address))) {
        Stop(StopKind::NotLoaded, segment, at, address);
      }
    };
    switch (info.flow) {
      case cpu::Flow::Next: goesOn(next, false); break;
      case cpu::Flow::Branch:
        goesOn(next, false);
        // The offset is signed and counts from the next instruction: $FE in a branch at $2000
        // gives $2002 - 2 = $2000. The cast wraps at 64 KiB.
        goesOn(static_cast<uint16_t>(next + static_cast<int8_t>(bytes[1])), false);
        break;
      case cpu::Flow::Jump: goesOn(operand, true); break;
      // The code after the call is checked as well, except where the called routine is loaded and
      // has a rule for skipping inline data.
      case cpu::Flow::Call:
        goesOn(operand, true);
        // A routine that returns past the data after its calls.
        if (!memory.Loaded(operand) || !trace::MayTakeInlineData(*memory.memory, operand) ||
            trace::InlineRuleOf(*memory.memory, operand).end == trace::InlineEnd::None)
          goesOn(next, false);
        break;
      // For JMP ($20FF) the low byte comes from $20FF and the high one from $2000.
      case cpu::Flow::IndirectJump: {
        // The 6502 reads the vector's high byte from the same page.
        const auto high = static_cast<uint16_t>((operand & 0xFF00) | ((operand + 1) & 0xFF));
        const auto target = static_cast<uint16_t>((*memory.memory)[operand] | (*memory.memory)[high] << 8);
        // The vector is read as memory stands after loading, so a pointer that the file does not
        // load, or one that leads to no code, is a stop at the vector's address.
        if (!memory.Loaded(operand) || !memory.Loaded(high) || !CodeAt(segment, target))
          Stop(StopKind::IndirectJump, segment, at, operand);
        break;
      }
      // The stop names the instruction itself, as there is no target.
      case cpu::Flow::Break: Stop(StopKind::Break, segment, at, at); break;
      case cpu::Flow::Return:
      case cpu::Flow::Invalid: break;
    }
  }

 private:
  // An instruction of the code at address: of segment where it holds it,
  // else of the segment that loads it last.
  bool CodeAt(std::size_t segment, uint16_t address) const {
    // The segment's own bytes come first, since a later segment may have loaded over the address.
    // An operand byte does not count, so a jump into the middle of an instruction finds no code.
    std::size_t holder = segment;
    if (segments[segment].IsPadding() || !segments[segment].Holds(address)) {
      // Tested before owner is read, as a byte that is not loaded has no segment to index.
      if (!memory.Loaded(address)) return false;
      holder = static_cast<std::size_t>(memory.owner[address]);
    }
    return plan.RoleAt(holder, address) == ByteRole::Instruction;
  }

  // The byte at address of segment, else of the segment that loads it last.
  uint8_t ByteAt(std::size_t segment, uint16_t address) const {
    const xex::Segment& holder = segments[segment];
    if (holder.IsPadding() || !holder.Holds(address)) return (*memory.memory)[address];
    return file[holder.dataOffset + (address - holder.first)];
  }

  // A BIT skip: the BIT's opcode, a byte of its own before the instruction
  // that its operand hides, runs on to the code after that instruction, or
  // to the next BIT skip of a row of them (LDA #1, BIT, LDA #2, BIT, ...).
  bool BitSkip(std::size_t segment, uint16_t address) const {
    // With $2C at $2002 and LDA #2 hidden at $2003, the skip runs on to $2005; the answer is yes
    // if code starts there, otherwise $2005 must be another BIT.
    for (uint32_t at = address; at < address + bitSkipsFollowed * 3u;) {
      const uint8_t opcode = ByteAt(segment, static_cast<uint16_t>(at));
      if (opcode != cpu::opcodeBitAbsolute && opcode != cpu::opcodeBitZeroPage) return false;
      // Without an instruction right after the opcode, the byte is just data that happens to equal
      // a BIT.
      if (!CodeAt(segment, static_cast<uint16_t>(at + 1))) return false;
      at += cpu::OpcodeTable[opcode].length;
      if (CodeAt(segment, static_cast<uint16_t>(at))) return true;
    }
    return false;
  }
  // Bounds the search to 48 bytes, the length of 16 absolute BITs, so a long row of such bytes is
  // not followed to its end from every jump.
  static constexpr uint32_t bitSkipsFollowed = 16;

  void Stop(StopKind kind, std::size_t segment, uint16_t at, uint16_t to) { found.push_back({kind, segment, at, to}); }

  const plan::ListingPlan& plan;
  std::span<const xex::Segment> segments;
  std::span<const uint8_t> file;
  const FinalMemory& memory;
  std::vector<TraceStop>& found;
};

}  // namespace

StudyLists FindStudyLists(const plan::ListingPlan& plan, std::span<const xex::Segment> segments,
                          std::span<const ListedRange> ranges, std::span<const uint8_t> file,
                          const FinalMemory& memory) {
  StudyLists lists;
  VectorStores vectors(lists.vectors);
  StopFinder stops(plan, segments, file, memory, lists.stops);
  for (const ListedRange& range : ranges) {
    const std::size_t s = range.segment;
    ForEachLine(plan, segments, range, file, [&](uint16_t address, std::span<const uint8_t> bytes) {
      // The role of a line's first byte stands for the whole line.
      const ByteRole role = plan.RoleAt(s, address);
      if (role == ByteRole::Instruction) {
        vectors.Instruction(s, address, bytes);
        stops.Instruction(s, address, bytes);
        return;
      }
      vectors.End();
      const std::optional<DataKind> kind = DataKindOf(role);
      if (!kind) return;
      if (!lists.data.empty()) {
        DataRun& last = lists.data.back();
        // Lines join while kind and segment match and no byte lies between: 16 bytes at $3000 and
        // 16 at $3010 become one run of 32. The sum is 32 bit, so a run that ends at $FFFF does
        // not meet address 0.
        if (last.kind == *kind && last.segment == s && uint32_t{last.first} + last.length == address) {
          last.length += static_cast<uint32_t>(bytes.size());
          return;
        }
      }
      lists.data.push_back({*kind, s, address, static_cast<uint32_t>(bytes.size())});
    });
    // Keeps register values out of the next range and tells the half stores still waiting.
    vectors.End();
  }
  return lists;
}

// Counts bytes from address up to the next routine's start, the first byte that is not code, or
// the segment's end. With a start at $2010 and code throughout, a routine at $2000 has 16 bytes;
// data at $2008 makes it 8.
uint32_t RoutineSize(const plan::ListingPlan& plan, const xex::Segment& segment, std::size_t s, uint16_t address,
                     const std::vector<bool>& routineStarts) {
  uint32_t size = 0;
  // at is 32 bits wide, so after $FFFF the comparison with last ends the loop, although the cast
  // for Holds wraps to 0.
  for (uint32_t at = address; segment.Holds(static_cast<uint16_t>(at)) && at <= segment.last; ++at) {
    // The routine's own start is marked too and must not end the count at once.
    if (at != address && routineStarts[at]) break;
    const ByteRole role = plan.RoleAt(s, static_cast<uint16_t>(at));
    if (role != ByteRole::Instruction && role != ByteRole::Operand) break;
    ++size;
  }
  return size;
}

}  // namespace html
