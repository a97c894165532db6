#pragma once
// The one writer of listing lines, for the plain listing and the assemblers'
// source, untraced and traced: the field of address and bytes and where it
// stands in each syntax, labels, the data directive, the Atari name of an
// operand, the line that defines a label inside a line, and the empty line
// after a routine. The caller writes only what a line says after its mnemonic
// or directive.
//
// Lines are written into a room of a page or so, which is never cleared, and
// go to the end of the caller's string whenever the room fills and when the
// writer ends. The room is kept for the next writer of the thread: a listing
// of many short segments starts a writer for each. A listing may stop once
// the string holds a given size, at the end of a line, and go on from there
// in another call: a long listing need not stand whole in memory.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cpu/OpcodeTable.h"
#include "listing/Dialect.h"
#include "listing/LineText.h"
#include "listing/Syntax.h"

namespace listing {

// Room for the longest line with its label line: a label, a data line of eight
// bytes each written as a number or of four words each a name, or a text line
// of 64 characters each written as a number, and its field.
inline constexpr std::size_t lineRoom = 1024;

// The byte columns of the field: an instruction's three at most and a blank
// one, and the eight bytes of a data line of the plain listing, whose text
// follows them. Source keeps the first width for data too, to the bytes' end.
inline constexpr std::size_t instructionColumns = 4;
inline constexpr std::size_t dataColumns = 8;

// The size limit of a listing that goes on to the end of its range.
inline constexpr std::size_t noSizeLimit = SIZE_MAX;

// Whether source keeps an instruction as its bytes, in a data line, since the
// dialect's assembler would not give them back from the instruction. bytes
// are the instruction's; address is its own. Asked of every line, so kept
// inline.
inline bool SourceKeepsBytes(const Dialect& dialect, std::span<const uint8_t> bytes, uint16_t address) {
  if (bytes[0] == cpu::opcodeSkw) return dialect.keepsSkwAsBytes;
  return dialect.keepsWrappingBranchAsBytes && bytes.size() == 2 &&
         cpu::OpcodeTable[bytes[0]].mode == cpu::AddrMode::Relative && cpu::BranchWraps(address, bytes[1]);
}

// The Atari name of an instruction's operand when its group is in symbolMask
// (the writing name for a store); null when there is none, and for relative
// and immediate operands, which are numbers. byte1 and byte2 are the operand's.
// operandBytes is the mode's count of operand bytes.
const char* OperandSymbol(const cpu::OpcodeInfo& info, int operandBytes, uint8_t byte1, uint8_t byte2,
                          uint32_t symbolMask);

// The separator between the items of a data line (", ", in XASM ","), a
// character at a time: a copy of a short text costs a call. separator is the
// dialect's, read once for the line.
inline char* PutSeparator(char* at, std::string_view separator) {
  at = linetext::Put(at, ',');
  return separator.size() > 1 ? linetext::Put(at, ' ') : at;
}

// "$AD, $34": bytes as numbers, separated for the dialect.
inline char* PutDataBytes(char* at, const Dialect& dialect, std::span<const uint8_t> bytes) {
  const std::string_view separator = dialect.itemSeparator;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) at = PutSeparator(at, separator);
    at = linetext::PutHex2(linetext::Put(at, '$'), bytes[i]);
  }
  return at;
}

// The field: the address, two blanks, then three characters for each byte,
// its digits and a blank, and blank columns up to `columns` (3 at least).
// bytes holds one byte at least.
inline char* PutField(char* at, uint16_t address, std::span<const uint8_t> bytes, std::size_t columns) {
  static constexpr std::array<char, 2> blankPair = {' ', ' '};
  at = linetext::PutHex4(at, address);
  at = linetext::Put(at, "  ");
  const std::size_t count = bytes.size();
  // An instruction's columns are picked without a jump, since the count of its
  // bytes changes from line to line; a blank one reads the first byte, which
  // is there.
  for (std::size_t column = 0; column < 3; ++column) {
    const bool shows = column < count;
    const uint8_t byte = bytes[shows ? column : 0];
    at = std::copy_n(shows ? linetext::hexPairs[byte].data() : blankPair.data(), 2, at);
    at = linetext::Put(at, ' ');
  }
  for (std::size_t column = 3; column < count; ++column) {
    at = linetext::PutHex2(at, bytes[column]);
    at = linetext::Put(at, ' ');
  }
  for (std::size_t column = std::max<std::size_t>(count, 3); column < columns; ++column) at = linetext::Put(at, "   ");
  return at;
}

// Where a writer puts its lines before they go to the caller's string.
struct LineRoom {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  bool inUse = false;  // a writer of the thread holds it
};

class LineWriter {
 public:
  // byteCount, the bytes that the lines will show, sizes the first room.
  // Full() tells when out holds sizeLimit characters or more.
  LineWriter(std::string& out, SyntaxMode syntax, std::size_t byteCount, std::size_t sizeLimit);
  // Leaves out holding the text before the writer and the lines it wrote.
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  bool Full() const { return out.size() + written >= sizeLimit; }
  // The length of out's text: what stood before the writer and its lines so far.
  std::size_t Size() const { return out.size() + written; }
  // Where in that text a character of the line being written stands, given
  // the place the writer handed out for it.
  std::size_t Position(const char* at) const {
    return out.size() + static_cast<std::size_t>(at - room->bytes.get());
  }

  // An instruction line: the mnemonic, a tab and what putOperand(char*)
  // writes, returning the position after it. label may be empty. bytes are
  // those the field shows. Every mnemonic has three letters (the opcode
  // table's tests hold it to that), so its length need not be measured.
  template <typename PutOperand>
  void Instruction(std::string_view label, uint16_t address, std::span<const uint8_t> bytes,
                   const char* mnemonic, PutOperand putOperand);

  // A data line. In source: the directive, a tab and what putItems(char*)
  // writes; in the plain listing only the items, after a field of eight
  // columns, with no blanks at the line's end. A note, when there is one,
  // ends the line's comment: in source after the field, in the plain
  // listing after "; " where the items stand.
  template <typename PutItems>
  void Data(std::string_view label, uint16_t address, std::span<const uint8_t> bytes, std::string_view directive,
            PutItems putItems, std::string_view note = {});

  // "NAME = BASE+d" in the dialect's form: a label d bytes into the line of BASE.
  void Equate(std::string_view name, std::string_view base, uint16_t distance);

  // "; text" on a line of its own, of any length.
  void Comment(std::string_view text);

  // After an instruction and the lines that belong to it: RTS and RTI end a
  // routine, and an empty line sets the next one apart.
  void EndInstruction(uint8_t opcode);

 private:
  // The place of the next line, with room for it.
  char* Room() {
    if (reach - written < lineRoom) HandOver(lineRoom);
    return room->bytes.get() + written;
  }
  // Appends the lines to out and makes room for `more` characters, in the
  // room and in out's capacity, so that the last hand-over, when the writer
  // ends, cannot fail.
  void HandOver(std::size_t more);
  // The label: its own line in the plain listing, the first field in source,
  // where the tabs after it bring what follows to the same column.
  char* PutLabel(char* at, std::string_view label) const {
    if (!label.empty()) at = linetext::Put(at, label);
    if (dialect.isSource) {
      at[0] = '\t';
      at[1] = '\t';
      return at + (label.size() < 8 ? 2 : 1);
    }
    return label.empty() ? at : linetext::Put(at, ":\n");
  }
  // In source, after the line's text: the comment that holds the field.
  char* PutSourceField(char* at, uint16_t address, std::span<const uint8_t> bytes) const {
    at = linetext::Put(at, "\t;");
    return PutField(at, address, bytes, instructionColumns);
  }
  void EndLine(char* at) {
    at = linetext::Put(at, '\n');
    written = static_cast<std::size_t>(at - room->bytes.get());
  }

  std::string& out;
  std::size_t sizeLimit;
  const Dialect& dialect;
  // The thread's room, or the writer's own while another writer holds that.
  LineRoom ownRoom;
  LineRoom* room;
  std::size_t written = 0;  // the lines in the room, not yet in out
  std::size_t reach = 0;    // how far they may go: the room, and out's capacity after its text
};

template <typename PutOperand>
void LineWriter::Instruction(std::string_view label, uint16_t address, std::span<const uint8_t> bytes,
                             const char* mnemonic, PutOperand putOperand) {
  char* at = PutLabel(Room(), label);
  if (!dialect.isSource) at = PutField(at, address, bytes, instructionColumns);
  // Stored a letter at a time: a copy of three bytes would cost a call.
  at[0] = mnemonic[0];
  at[1] = mnemonic[1];
  at[2] = mnemonic[2];
  at += 3;
  at = putOperand(linetext::Put(at, '\t'));
  if (dialect.isSource) at = PutSourceField(at, address, bytes);
  EndLine(at);
}

template <typename PutItems>
void LineWriter::Data(std::string_view label, uint16_t address, std::span<const uint8_t> bytes,
                      std::string_view directive, PutItems putItems, std::string_view note) {
  char* at = PutLabel(Room(), label);
  if (dialect.isSource) {
    at = linetext::Put(at, directive);
    at = putItems(linetext::Put(at, '\t'));
    at = PutSourceField(at, address, bytes);
  } else {
    char* const field = at;
    at = putItems(linetext::Put(PutField(at, address, bytes, dataColumns), ' '));
    if (note.empty()) {
      while (at > field && at[-1] == ' ') --at;
    } else {
      at = linetext::Put(at, "; ");
    }
  }
  if (!note.empty()) at = linetext::Put(at, note);
  EndLine(at);
}

}  // namespace listing
