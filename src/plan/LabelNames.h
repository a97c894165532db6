#pragma once
// Names of labels in the listing: L and the address for those the listing
// makes up (L2000), and the rules a name from the hints file must keep so
// that both assemblers take it.

#include <array>
#include <cstdint>
#include <string_view>

namespace plan {

// The longest name, as an operand can show it.
inline constexpr std::size_t labelNameLimit = 16;

using GeneratedName = std::array<char, 6>;  // "L2000" and its end

GeneratedName GeneratedLabel(uint16_t address);

// A letter or '_', then letters, digits or '_', up to labelNameLimit
// characters: cc65's _main and __STARTUP__ are names to both assemblers.
bool IsLabelName(std::string_view name);

// L and four hexadecimal digits: such names belong to the listing.
bool HasGeneratedForm(std::string_view name);

// A 6502 mnemonic, a register name or a word of XASM's own, in any case
// (XASM does not tell cases apart).
bool IsReservedWord(std::string_view name);

// Names equal when they differ only in case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace plan
