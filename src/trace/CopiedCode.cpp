#include "trace/CopiedCode.h"

#include <algorithm>
#include <optional>

#include "cpu/OpcodeTable.h"

namespace trace {

namespace {

// How far back from a page loop the stores of its pointers are looked for.
constexpr std::size_t pointerSetupLength = 16;

struct Copy {
  uint32_t source = 0;
  uint32_t destination = 0;
  uint32_t length = 0;
};

uint16_t WordAt(const Memory& memory, uint32_t address) {
  return static_cast<uint16_t>(memory[address & 0xFFFF] | memory[(address + 1) & 0xFFFF] << 8);
}

class Code {
 public:
  Code(const Memory& memory, std::span<const uint16_t> starts) : memory(memory), starts(starts) {}

  // An instruction of the code with this opcode starts at address.
  bool Is(uint32_t address, uint8_t opcode) const {
    return address < addressCount && memory[address] == opcode &&
           std::binary_search(starts.begin(), starts.end(), static_cast<uint16_t>(address));
  }
  // A branch at address, with this opcode, that goes back to loop.
  bool LoopsBack(uint32_t address, uint32_t loop, uint8_t branch = cpu::opcodeBne) const {
    return Is(address, branch) && address + 2 + static_cast<int8_t>(memory[(address + 1) & 0xFFFF]) == loop;
  }
  uint8_t ByteAt(uint32_t address) const { return memory[address & 0xFFFF]; }
  uint16_t WordAfter(uint32_t address) const { return WordAt(memory, address + 1); }

  // LDX #k / loop: LDA src,X / STA dst,X / INX or DEX / CPX #n or nothing /
  // BNE loop, or DEX / BPL loop, and the same with Y.
  std::optional<Copy> IndexedCopy(uint32_t loop) const {
    const bool byX = ByteAt(loop) == cpu::opcodeLdaAbsoluteX;
    if (!byX && ByteAt(loop) != cpu::opcodeLdaAbsoluteY) return std::nullopt;
    if (loop < 2 || !Is(loop - 2, byX ? cpu::opcodeLdxImmediate : cpu::opcodeLdyImmediate) ||
        !Is(loop + 3, byX ? cpu::opcodeStaAbsoluteX : cpu::opcodeStaAbsoluteY))
      return std::nullopt;
    const bool up = Is(loop + 6, byX ? cpu::opcodeInx : cpu::opcodeIny);
    if (!up && !Is(loop + 6, byX ? cpu::opcodeDex : cpu::opcodeDey)) return std::nullopt;
    uint32_t branch = loop + 7;
    std::optional<uint32_t> limit;
    if (Is(branch, byX ? cpu::opcodeCpxImmediate : cpu::opcodeCpyImmediate)) {
      limit = ByteAt(branch + 1);
      branch += 2;
    }
    const uint32_t start = ByteAt(loop - 1);
    // From start down to 0 with it, while the index stays below $80.
    if (!up && !limit && LoopsBack(branch, loop, cpu::opcodeBpl) && start < 0x80)
      return Copy{WordAfter(loop), WordAfter(loop + 3), start + 1};
    if (!LoopsBack(branch, loop)) return std::nullopt;
    uint32_t first = 0;
    uint32_t last = 0;
    if (up) {
      // From start up to the limit (0 for 256), without it.
      const uint32_t end = limit && *limit != 0 ? *limit : 0x100;
      if (end <= start) return std::nullopt;
      first = start;
      last = end - 1;
    } else {
      // From start down to the limit, without it; 0 from 0 is all 256.
      const uint32_t stop = limit.value_or(0);
      if (start == 0 && stop == 0) {
        last = 0xFF;
      } else if (start > stop) {
        first = stop + 1;
        last = start;
      } else {
        return std::nullopt;
      }
    }
    return Copy{WordAfter(loop) + first, WordAfter(loop + 3) + first, last - first + 1};
  }

  // LDX #pages and LDY #0 / loop: LDA (src),Y / STA (dst),Y / INY / BNE loop /
  // INC src+1 / INC dst+1 / DEX / BNE loop, the pointers set from immediates
  // shortly before.
  std::optional<Copy> PageCopy(uint32_t loop) const {
    if (ByteAt(loop) != cpu::opcodeLdaIndirectY || !Is(loop + 2, cpu::opcodeStaIndirectY) ||
        !Is(loop + 4, cpu::opcodeIny) || !LoopsBack(loop + 5, loop) || loop < 4)
      return std::nullopt;
    const uint8_t source = ByteAt(loop + 1);
    const uint8_t destination = ByteAt(loop + 3);
    if (!Is(loop + 7, cpu::opcodeIncZeroPage) || ByteAt(loop + 8) != static_cast<uint8_t>(source + 1) ||
        !Is(loop + 9, cpu::opcodeIncZeroPage) || ByteAt(loop + 10) != static_cast<uint8_t>(destination + 1) ||
        !Is(loop + 11, cpu::opcodeDex) || !LoopsBack(loop + 12, loop))
      return std::nullopt;
    // LDX #pages and LDY #0 in either order.
    const bool countFirst = Is(loop - 2, cpu::opcodeLdyImmediate) && ByteAt(loop - 1) == 0 &&
                            Is(loop - 4, cpu::opcodeLdxImmediate);
    const bool countLast = Is(loop - 2, cpu::opcodeLdxImmediate) && Is(loop - 4, cpu::opcodeLdyImmediate) &&
                           ByteAt(loop - 3) == 0;
    if (!countFirst && !countLast) return std::nullopt;
    const uint32_t pagesAt = countFirst ? loop - 3 : loop - 1;
    const uint32_t pages = ByteAt(pagesAt);
    if (pages == 0) return std::nullopt;
    const auto sourceAddress = PointerBefore(loop, source);
    const auto destinationAddress = PointerBefore(loop, destination);
    if (!sourceAddress || !destinationAddress) return std::nullopt;
    return Copy{*sourceAddress, *destinationAddress, pages << 8};
  }

 private:
  // The address the code stores into the zero page pointer from immediates
  // (LDA #lo / STA pointer, LDA #hi / STA pointer+1) in the instructions
  // shortly before loop.
  std::optional<uint16_t> PointerBefore(uint32_t loop, uint8_t pointer) const {
    const auto end = std::lower_bound(starts.begin(), starts.end(), static_cast<uint16_t>(loop));
    const auto begin = end - std::min<std::ptrdiff_t>(end - starts.begin(), pointerSetupLength);
    std::optional<uint8_t> low;
    std::optional<uint8_t> high;
    for (auto at = begin; at != end; ++at) {
      const uint32_t store = *at;
      if (store < 2 || ByteAt(store) != cpu::opcodeStaZeroPage || !Is(store - 2, cpu::opcodeLdaImmediate)) continue;
      if (ByteAt(store + 1) == pointer) low = ByteAt(store - 1);
      if (ByteAt(store + 1) == static_cast<uint8_t>(pointer + 1)) high = ByteAt(store - 1);
    }
    if (!low || !high) return std::nullopt;
    return static_cast<uint16_t>(*low | *high << 8);
  }

  const Memory& memory;
  std::span<const uint16_t> starts;
};

}  // namespace

std::vector<CopiedCode> FindCopiedCode(const Memory& memory, std::span<const uint16_t> starts) {
  const Code code(memory, starts);
  std::vector<CopiedCode> copies;
  for (const uint16_t loop : starts) {
    const uint8_t opcode = memory[loop];
    const bool indexed = opcode == cpu::opcodeLdaAbsoluteX || opcode == cpu::opcodeLdaAbsoluteY;
    if (!indexed && opcode != cpu::opcodeLdaIndirectY) continue;
    const std::optional<Copy> copy = indexed ? code.IndexedCopy(loop) : code.PageCopy(loop);
    if (!copy) continue;
    const uint32_t sourceEnd = copy->source + copy->length;
    const uint32_t destinationEnd = copy->destination + copy->length;
    if (sourceEnd > addressCount || destinationEnd > addressCount) continue;
    if (copy->source < destinationEnd && copy->destination < sourceEnd) continue;
    CopiedCode found{static_cast<uint16_t>(copy->source), static_cast<uint16_t>(sourceEnd - 1),
                     static_cast<uint16_t>(copy->destination), {}};
    for (const uint16_t at : starts) {
      if (memory[at] != cpu::opcodeJmp && memory[at] != cpu::opcodeJsr) continue;
      const uint16_t target = WordAt(memory, at + 1u);
      if (target >= copy->destination && target < destinationEnd) found.entries.push_back(target);
    }
    if (found.entries.empty()) continue;
    std::sort(found.entries.begin(), found.entries.end());
    found.entries.erase(std::unique(found.entries.begin(), found.entries.end()), found.entries.end());
    if (std::find(copies.begin(), copies.end(), found) == copies.end()) copies.push_back(std::move(found));
  }
  return copies;
}

}  // namespace trace
