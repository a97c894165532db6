#pragma once
// The facts of the Atari that the load file format and its loader rest on.

#include <array>
#include <cstddef>
#include <cstdint>

namespace xex {

// The word that starts a load file, and that may stand again before any segment.
inline constexpr uint16_t headerWord = 0xFFFF;
inline constexpr uint16_t runVector = 0x02E0;   // RUNAD: where DOS jumps once all is loaded, two bytes
inline constexpr uint16_t initVector = 0x02E2;  // INITAD: called as soon as its segment is loaded, two bytes
inline constexpr uint16_t vectorsLast = initVector + 1;
// GTIA, POKEY, PIA and ANTIC: a store there acts at once.
inline constexpr uint16_t hardwareFirst = 0xD000;
inline constexpr uint16_t hardwareLast = 0xD7FF;
// PIA port B: on the XL/XE it banks the memory and switches BASIC and the OS ROM.
inline constexpr uint16_t portb = 0xD301;
inline constexpr uint8_t portbOsRom = 0x01;  // set: the OS ROM is on
inline constexpr uint8_t portbBasic = 0x02;  // set: BASIC is off
// Every address $0000-$FFFF.
inline constexpr int32_t addressSpaceSize = 0x10000;

// The areas of memory that a load can meet to its cost. DOS 2.0S as the
// memory map of Mapping the Atari has it (the file manager and DUP; DOS 2.x
// and its buffers from $0700 up to MEMLO, which stays below $2000), and the
// ROMs of the XL/XE (the left cartridge's area, where BASIC sits unless it is
// turned off; the OS ROM below and above the hardware registers).
enum class MemoryAreaId : uint8_t { FileManager, Dup, DosAndBuffers, Basic, OsRomLow, OsRomHigh };

struct MemoryArea {
  MemoryAreaId id;
  uint16_t first;
  uint16_t last;

  constexpr bool Holds(uint16_t address) const { return first <= address && address <= last; }
  constexpr bool Meets(uint16_t rangeFirst, uint16_t rangeLast) const {
    return rangeFirst <= last && rangeLast >= first;
  }
};

// In the order of the ids.
inline constexpr std::array<MemoryArea, 6> memoryAreas{{
    {MemoryAreaId::FileManager, 0x0700, 0x153F},
    {MemoryAreaId::Dup, 0x1540, 0x3306},
    {MemoryAreaId::DosAndBuffers, 0x0700, 0x1FFF},
    {MemoryAreaId::Basic, 0xA000, 0xBFFF},
    {MemoryAreaId::OsRomLow, 0xC000, 0xCFFF},
    {MemoryAreaId::OsRomHigh, 0xD800, 0xFFFF},
}};

constexpr const MemoryArea& AreaOf(MemoryAreaId id) { return memoryAreas[static_cast<std::size_t>(id)]; }

// In the OS ROM of the XL/XE, below or above the hardware registers.
constexpr bool InOsRom(uint16_t address) {
  return AreaOf(MemoryAreaId::OsRomLow).Holds(address) || AreaOf(MemoryAreaId::OsRomHigh).Holds(address);
}

// Where a call or jump may go without a loaded byte there: the system's own
// code, in the OS ROM or in the pages below DOS.
constexpr bool SystemCode(uint16_t address) {
  return address < AreaOf(MemoryAreaId::FileManager).first || InOsRom(address);
}

// Disk and transfer tools pad a file out to the end of their last block with
// one repeated byte, such as $1A, the end-of-file character. Read as a
// segment, the padding gives a one-byte range at an address of two equal
// bytes, such as $1A1A-$1A1A. Zeros read as $0000-$0000, a segment that
// loads nothing, and are not taken for fill.
inline constexpr bool ReadsAsGarbageFill(uint16_t first, uint16_t last) {
  return first == last && (first >> 8) == (first & 0xFF) && first != 0;
}

// The bytes in first..last: 1 to $10000.
inline constexpr int32_t RangeLength(uint16_t first, uint16_t last) { return int32_t{last} - first + 1; }

}  // namespace xex
