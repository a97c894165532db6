#pragma once
// Executables that are not DOS 2 load files, read block by block from bytes
// in memory: SpartaDOS X programs and MADS relocatable files.
//
// SpartaDOS X: a file begins with $FFFA or $FFFE, and holds blocks of
//   $FFFA first last DATA              a block at a fixed address, loaded like $FFFF
//   $FFFE number memory offset length DATA
//                                      a relocatable block; memory bit 7 set: no data,
//                                      space reserved
//   $FFFD number length DATA           address fix-ups of a block
//   $FFFB name[8] length DATA          fix-ups against a symbol named elsewhere
//   $FFFC number offset name[8]        a symbol defined in a block
// (numbers and memory ids are bytes, the others words).
// MADS relocatable: a $FFFF file whose first segment starts at $0000 and whose
// data begins with "MR", followed by update blocks:
//   $FFEF type count ADDRESSES         addresses to relocate
//   $FFEE type count length NAME ADDRESSES
//                                      addresses of an outside symbol
//   $FFED count SYMBOLS                public symbols: type, label type, name
//                                      length, name, value
// (type a byte, an address two bytes, three for the high-byte type '>').

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sdx {

enum class Format : uint8_t { SpartaDosX, MadsRelocatable };

inline constexpr uint16_t fixedBlock = 0xFFFA;
inline constexpr uint16_t relocatableBlock = 0xFFFE;
inline constexpr uint16_t fixupBlock = 0xFFFD;
inline constexpr uint16_t symbolFixupBlock = 0xFFFB;
inline constexpr uint16_t symbolBlock = 0xFFFC;
inline constexpr uint16_t madsProgramBlock = 0xFFFF;
inline constexpr uint16_t madsAddressBlock = 0xFFEF;
inline constexpr uint16_t madsSymbolBlock = 0xFFEE;
inline constexpr uint16_t madsPublicBlock = 0xFFED;

struct Block {
  uint16_t type = 0;         // its header word
  uint32_t offset = 0;       // of the header word in the file
  uint16_t address = 0;      // $FFFA, $FFFF: first address; $FFFE, $FFFC: offset in the block
  uint8_t number = 0;        // $FFFE, $FFFD, $FFFC: the block number
  uint8_t memory = 0;        // $FFFE: the memory id
  uint32_t length = 0;       // the bytes the block loads or reserves, or its entries' bytes
  std::string symbol;        // $FFFB, $FFFC, $FFEE: the name, without trailing blanks
};

enum class FaultCode : uint8_t { None, PastEnd, UnknownBlock, InvalidRange };

struct Fault {
  FaultCode code = FaultCode::None;
  uint32_t offset = 0;
  std::string text;
};

struct Executable {
  Format format = Format::SpartaDosX;
  std::vector<Block> blocks;  // every block read whole
  Fault fault;

  bool Sound() const { return fault.code == FaultCode::None; }
};

// Which of them a file is, from its first eight bytes; nothing when neither.
std::optional<Format> RecogniseExecutable(std::span<const uint8_t> start);

// The file as one of those executables, or nothing when it is neither.
std::optional<Executable> ReadExecutable(std::span<const uint8_t> file);

// "SpartaDOS X executable", "MADS relocatable file".
const char* FormatName(Format format);
// "sdx", "mads".
const char* FormatWord(Format format);
// "fixed", "relocatable", ... for each block type it reads.
const char* BlockWord(uint16_t type);
// "past-end", "unknown-block", "invalid-range".
const char* FaultWord(FaultCode code);

}  // namespace sdx
