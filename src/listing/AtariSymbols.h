#pragma once
// The names the Atari 8-bit operating system gives to memory locations,
// hardware registers and ROM entry points, sorted by address.

#include <array>
#include <cstdint>

namespace listing {

// Symbol groups, one bit each. Bit 8 belongs to no group.
enum SymbolCategory : uint32_t {
  symZeroPageLow = 1,
  symZeroPageHigh = 2,
  symOsVariables = 4,
  symNoGroup = 8,
  symHardwareChips = 16,
  symMathRom = 32,
  symOsRom = 64,
  symDefaultGroups = symZeroPageLow | symOsVariables | symHardwareChips | symOsRom,
  symAllGroups = symDefaultGroups | symZeroPageHigh | symMathRom,
};

struct AtariSymbol {
  const char* name;    // 2 to 8 characters; "BASE+d" names the byte d after BASE
  int32_t address;     // $0001 to $E48F
  int32_t category;    // one SymbolCategory bit
};

inline constexpr int32_t atariSymbolCount = 745;
extern const std::array<AtariSymbol, atariSymbolCount> atariSymbols;

// The name for operand ($FFFF means no operand) when its group is in mask. Where
// reading and writing the address have different names, isWrite picks the
// writing one. Null when there is none.
const char* FindSymbol(int32_t operand, int32_t isWrite, uint32_t mask);

}  // namespace listing
