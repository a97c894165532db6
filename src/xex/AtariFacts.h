#pragma once
// The facts of the Atari that the load file format and its loader rest on.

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

// The bytes in first..last: 1 to $10000.
inline constexpr int32_t RangeLength(uint16_t first, uint16_t last) { return int32_t{last} - first + 1; }

}  // namespace xex
