/*
 * Splits a SpartaDOS X or MADS relocatable file held in memory into a list of blocks.
 * ReadExecutable picks the format from the first bytes, then for each block reads the header word,
 * has KnownBlock accept it and lets ReadBlock take the rest, all through one Reader whose position
 * only moves forward. The first fault ends the loop and stays in the result beside the blocks read
 * before it. The functions at the end turn formats, block types and fault codes into fixed words.
 */
#include "sdx/Executable.h"

#include "text/Hex.h"

namespace sdx {
namespace {

constexpr std::size_t nameLength = 8;

// Reads the file front to back; every read checks that its bytes are there.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> file) : file(file) {}

  // Cannot wrap below zero as long as each read is preceded by a successful Has, which keeps
  // position within the file.
  std::size_t Left() const { return file.size() - position; }
  uint32_t Position() const { return static_cast<uint32_t>(position); }
  bool Has(std::size_t count) const { return Left() >= count; }
  // Byte, Word, Text and Skip do no check of their own: the caller must have asked Has for the
  // bytes first.
  uint8_t Byte() { return file[position++]; }
  uint16_t Word() {
    // The low byte comes first: the bytes 34 12 give $1234.
    const uint16_t value = static_cast<uint16_t>(file[position] | file[position + 1] << 8);
    position += 2;
    return value;
  }
  std::string Text(std::size_t count) {
    // Copies the name, so a Block stays valid after the file's bytes are gone. The position moves
    // on by the full count, whatever the trimming of blanks removes; a name of blanks alone
    // becomes empty.
    std::string text(file.begin() + static_cast<std::ptrdiff_t>(position),
                     file.begin() + static_cast<std::ptrdiff_t>(position + count));
    position += count;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  void Skip(std::size_t count) { position += count; }

 private:
  // A view only: the bytes must outlive the reader.
  std::span<const uint8_t> file;
  std::size_t position = 0;
};

// Offsets as the load file report shows them, four digits and more.
std::string OffsetHex(uint32_t value) { return text::Hex(value, 4); }

Fault PastEnd(uint32_t offset) {
  return {FaultCode::PastEnd, offset, "Block at " + OffsetHex(offset) + " runs past the end of the file"};
}

// The bytes of count addresses of a MADS update of this type.
std::size_t AddressBytes(uint8_t type, uint16_t count) { return std::size_t{count} * (type == '>' ? 3 : 2); }

// Reads one block after its header word; false with the fault when it does not fit.
bool ReadBlock(Reader& reader, Block& block, Fault& fault) {
  // A fault carries the offset of the block's header word, not the place where the bytes ran out.
  const auto need = [&](std::size_t count) {
    if (reader.Has(count)) return true;
    fault = PastEnd(block.offset);
    return false;
  };
  switch (block.type) {
    case fixedBlock:
    case madsProgramBlock: {
      if (!need(4)) return false;
      block.address = reader.Word();
      const uint16_t last = reader.Word();
      // Equal addresses are valid and make a block of one byte.
      if (last < block.address) {
        fault = {FaultCode::InvalidRange, block.offset,
                 "Block at " + OffsetHex(block.offset) + " ends at " + OffsetHex(last) + ", below its start " + OffsetHex(block.address)};
        return false;
      }
      // Worked out in 32 bits, because $0000 to $FFFF is 65536 bytes, which would become 0 in a
      // word.
      block.length = uint32_t{last} - block.address + 1;
      break;
    }
    case relocatableBlock: {
      if (!need(6)) return false;
      block.number = reader.Byte();
      block.memory = reader.Byte();
      block.address = reader.Word();
      block.length = reader.Word();
      // Memory ids with bit 7 set reserve the space and carry no bytes.
      if ((block.memory & 0x80) != 0) return true;
      break;
    }
    case fixupBlock:
      if (!need(3)) return false;
      block.number = reader.Byte();
      block.length = reader.Word();
      break;
    case symbolFixupBlock:
      if (!need(nameLength + 2)) return false;
      block.symbol = reader.Text(nameLength);
      block.length = reader.Word();
      break;
    case symbolBlock:
      if (!need(3 + nameLength)) return false;
      block.number = reader.Byte();
      block.address = reader.Word();
      block.symbol = reader.Text(nameLength);
      // No data follows the name, so the block ends here with length 0.
      return true;
    case madsAddressBlock: {
      if (!need(3)) return false;
      const uint8_t type = reader.Byte();
      // The type is read in a statement of its own because it stands ahead of the count. Type '>'
      // with count 2 gives 6 bytes, another type 4.
      block.length = static_cast<uint32_t>(AddressBytes(type, reader.Word()));
      break;
    }
    case madsSymbolBlock: {
      if (!need(5)) return false;
      const uint8_t type = reader.Byte();
      const uint16_t count = reader.Word();
      const uint16_t length = reader.Word();
      // The name's length is known only now, so the name needs a second check. It is consumed here
      // and not counted in block.length, which covers the addresses alone.
      if (!need(length)) return false;
      block.symbol = reader.Text(length);
      block.length = static_cast<uint32_t>(AddressBytes(type, count));
      break;
    }
    case madsPublicBlock: {
      if (!need(2)) return false;
      const uint16_t count = reader.Word();
      // Entries vary in size, so the length is found by walking them and measuring from just after
      // the count.
      const uint32_t start = reader.Position();
      for (uint16_t symbol = 0; symbol < count; ++symbol) {
        // Six bytes is the smallest entry: two type bytes, the length word and the value word,
        // with an empty name. A name of 3 bytes makes the entry 9.
        if (!need(6)) return false;
        reader.Skip(2);  // type and label type
        const uint16_t length = reader.Word();
        if (!need(std::size_t{length} + 2)) return false;
        reader.Skip(std::size_t{length} + 2);
      }
      block.length = reader.Position() - start;
      return true;
    }
    default:
      // Leaves the fault unset, so the file would still pass as sound. KnownBlock keeps such types
      // out; a type added there needs a case here too.
      return false;
  }
  // The cases that break out of the switch have set length to the data bytes still ahead.
  if (!need(block.length)) return false;
  reader.Skip(block.length);
  return true;
}

// Each format accepts only its own headers: $FFFF inside a SpartaDOS X file is an unknown block
// and ends the reading.
bool KnownBlock(Format format, uint16_t type) {
  if (format == Format::SpartaDosX) {
    return type == fixedBlock || type == relocatableBlock || type == fixupBlock || type == symbolFixupBlock ||
           type == symbolBlock;
  }
  return type == madsProgramBlock || type == madsAddressBlock || type == madsSymbolBlock || type == madsPublicBlock;
}

}  // namespace

// Two bytes are enough for SpartaDOS X, while MADS needs eight. An ordinary $FFFF load file
// without the "MR" mark gives nothing.
std::optional<Format> RecogniseExecutable(std::span<const uint8_t> file) {
  if (file.size() < 2) return std::nullopt;
  const uint16_t first = static_cast<uint16_t>(file[0] | file[1] << 8);
  if (first == fixedBlock || first == relocatableBlock) return Format::SpartaDosX;
  // $FFFF, a segment from $0000, and "MR" at the start of its data.
  if (file.size() >= 8 && first == madsProgramBlock && file[2] == 0 && file[3] == 0 && file[6] == 'M' && file[7] == 'R')
    return Format::MadsRelocatable;
  return std::nullopt;
}

// Nothing is returned only when the format is not recognised. A damaged file still gives an
// Executable, so callers must look at Sound() before taking the block list as complete.
std::optional<Executable> ReadExecutable(std::span<const uint8_t> file) {
  const std::optional<Format> format = RecogniseExecutable(file);
  if (!format) return std::nullopt;
  Executable executable;
  executable.format = *format;
  Reader reader(file);
  while (reader.Left() > 0) {
    Block block;
    block.offset = reader.Position();
    // A single byte left over cannot hold a header word and counts as a block past the end.
    if (!reader.Has(2)) {
      executable.fault = PastEnd(block.offset);
      break;
    }
    block.type = reader.Word();
    if (!KnownBlock(*format, block.type)) {
      executable.fault = {FaultCode::UnknownBlock, block.offset,
                          "Unknown block type " + OffsetHex(block.type) + " at " + OffsetHex(block.offset)};
      break;
    }
    // A block that fails is dropped, even if some of its fields were already filled.
    if (!ReadBlock(reader, block, executable.fault)) break;
    executable.blocks.push_back(std::move(block));
  }
  return executable;
}

// Any format other than SpartaDosX is named as MADS, here and in FormatWord, so a third format
// would need both changed.
const char* FormatName(Format format) {
  return format == Format::SpartaDosX ? "SpartaDOS X executable" : "MADS relocatable file";
}

const char* FormatWord(Format format) { return format == Format::SpartaDosX ? "sdx" : "mads"; }

// An unlisted type gives an empty string, not null.
const char* BlockWord(uint16_t type) {
  switch (type) {
    case fixedBlock:
      return "fixed";
    case relocatableBlock:
      return "relocatable";
    case fixupBlock:
      return "fixups";
    case symbolFixupBlock:
      return "symbol-fixups";
    case symbolBlock:
      return "symbols";
    case madsProgramBlock:
      return "program";
    case madsAddressBlock:
      return "address-updates";
    case madsSymbolBlock:
      return "symbol-updates";
    case madsPublicBlock:
      return "public-symbols";
    default:
      break;
  }
  return "";
}

const char* FaultWord(FaultCode code) {
  switch (code) {
    case FaultCode::PastEnd:
      return "past-end";
    case FaultCode::UnknownBlock:
      return "unknown-block";
    case FaultCode::InvalidRange:
      return "invalid-range";
    case FaultCode::None:
      break;
  }
  return "";
}

}  // namespace sdx
