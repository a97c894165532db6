#pragma once
// The operating system's vectors that hold the address of code: a program
// that stores an address there hands the OS a routine to run.

#include <array>
#include <cstdint>
#include <string_view>

namespace trace {

struct OsVector {
  uint16_t address;  // of the low byte; the high byte follows
  std::string_view name;
};

inline constexpr std::array<OsVector, 23> osCodeVectors{{
    {0x0002, "CASINI"},
    {0x000A, "DOSVEC"},
    {0x000C, "DOSINI"},
    {0x0200, "VDSLST"},
    {0x0202, "VPRCED"},
    {0x0204, "VINTER"},
    {0x0206, "VBREAK"},
    {0x0208, "VKEYBD"},
    {0x020A, "VSERIN"},
    {0x020C, "VSEROR"},
    {0x020E, "VSEROC"},
    {0x0210, "VTIMR1"},
    {0x0212, "VTIMR2"},
    {0x0214, "VTIMR4"},
    {0x0216, "VIMIRQ"},
    {0x0222, "VVBLKI"},
    {0x0224, "VVBLKD"},
    {0x0226, "CDTMA1"},
    {0x0228, "CDTMA2"},
    {0x0236, "BRKKY"},
    {0x0238, "VPIRQ"},
    {0x02E0, "RUNAD"},
    {0x02E2, "INITAD"},
}};

// SETVBV sets the vertical blank vector named by A to the address in Y (low)
// and X (high).
inline constexpr uint16_t setVerticalBlankVector = 0xE45C;

bool IsOsCodeVector(uint16_t address);

}  // namespace trace
