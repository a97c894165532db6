#include "listing/TracedListing.h"

#include <array>
#include <span>
#include <string_view>

#include "cpu/OpcodeTable.h"
#include "listing/AtariSymbols.h"
#include "listing/Disassembler.h"
#include "listing/LineText.h"
#include "trace/TextRuns.h"

namespace {

using linetext::Flush;
using linetext::LineBlock;
using linetext::Put;
using linetext::PutHex2;
using linetext::PutHex4;
using trace::ByteRole;

// Room for the longest line: a label, a data line of eight characters each
// written as a number, and its comment, with room to spare.
constexpr std::size_t lineRoom = 256;
constexpr std::size_t instructionColumns = 4;  // as in the untraced listing
constexpr std::size_t dataColumns = 8;


// Address, two blanks, then a column of three characters for each byte, at
// least `columns` of them.
char* PutField(char* at, uint16_t address, std::span<const uint8_t> bytes, std::size_t columns) {
  at = PutHex4(at, address);
  at = Put(at, "  ");
  for (std::size_t column = 0; column < bytes.size() || column < columns; ++column) {
    at = column < bytes.size() ? PutHex2(at, bytes[column]) : Put(at, "  ");
    at = Put(at, ' ');
  }
  return at;
}

// Characters that a string of the syntax holds as they are; the others are
// written as numbers. In XA strings "^" makes the next character a control
// character; XASM is kept to plain characters.
bool FitsInString(SyntaxMode syntax, uint8_t byte) {
  if (!trace::IsTextCharacter(byte) || byte == '"' || byte == '\\' || byte == '^') return false;
  return syntax != SyntaxMode::Xasm || (byte != '\'' && byte != ';');
}

class Lister {
 public:
  Lister(SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan, std::size_t segment)
      : syntax(syntax), symbolMask(symbolMask), plan(plan), segment(segment) {}

  void Line(uint16_t address, std::span<const uint8_t> bytes) {
    Room();
    char* const start = block.text.data() + block.used;
    char* at = start;
    std::string_view label;
    trace::GeneratedName labelBuffer;
    if (plan.DefinesLabelAt(segment, address)) label = plan.LabelName(address, labelBuffer);
    if (!label.empty() && !IsSource(syntax)) {
      at = Put(at, label);
      at = Put(at, ":\n");
    }
    const ByteRole role = plan.RoleAt(segment, address);
    bool routineEnd = false;
    if (IsSource(syntax)) {
      at = Put(at, label);
      at = Put(at, label.size() < 8 ? "\t\t" : "\t");
      if (role == ByteRole::Instruction) {
        at = PutInstruction(at, address, bytes);
        at = Put(at, "\t;");
        at = PutField(at, address, bytes, instructionColumns);
      } else {
        at = PutData(at, role, bytes);
        at = Put(at, "\t;");
        at = PutField(at, address, bytes, instructionColumns);
      }
    } else if (role == ByteRole::Instruction) {
      at = PutField(at, address, bytes, instructionColumns);
      at = PutInstruction(at, address, bytes);
    } else {
      char* const fieldEnd = PutField(at, address, bytes, dataColumns);
      at = PutData(Put(fieldEnd, ' '), role, bytes);
      while (at > start && at[-1] == ' ') --at;
    }
    at = Put(at, '\n');
    routineEnd = role == ByteRole::Instruction && (bytes[0] == opcodeRts || bytes[0] == opcodeRti);
    block.used += static_cast<std::size_t>(at - start);
    for (const trace::RelativeLabel& relative : plan.RelativeLabelsAfter(segment, address)) Relative(relative);
    if (routineEnd) {
      Room();
      block.text[block.used++] = '\n';
    }
  }

  void Finish() { Flush(block); }

 private:
  void Room() {
    if (block.text.size() - block.used < lineRoom) Flush(block);
  }

  std::string_view Name(uint16_t address) {
    return plan.LabelName(address, nameBuffer);
  }

  char* PutInstruction(char* at, uint16_t address, std::span<const uint8_t> bytes) {
    const uint8_t opcode = bytes[0];
    const OpcodeInfo& info = OpcodeTable[opcode];
    const int count = OperandByteCount(info.mode);
    const uint8_t byte1 = bytes.size() > 1 ? bytes[1] : 0;
    const uint8_t byte2 = bytes.size() > 2 ? bytes[2] : 0;
    at = Put(at, std::string_view(info.mnemonic, 3));
    at = Put(at, '\t');
    const auto label = trace::LabelledOperand(info.mode, address, byte1, byte2, plan.ImmediateAt(segment, address));
    if (label && plan.HasLabel(label->address)) {
      const std::string_view name = Name(label->address);
      if (label->form == trace::OperandForm::LowByte) return Put(Put(at, "#<"), name);
      if (label->form == trace::OperandForm::HighByte) return Put(Put(at, "#>"), name);
      if (info.mode == AddrMode::Relative) return Put(at, name);
      return at + FormatOperand(syntax, std::span<char, operandTextSize>(at, operandTextSize), info.mode, count,
                                opcode, byte1, byte2, name.data(), address);
    }
    const char* symbol = nullptr;
    if (count > 0 && info.mode != AddrMode::Relative && info.mode != AddrMode::Immediate) {
      const int32_t value = count == 1 ? byte1 : byte1 | byte2 << 8;
      symbol = FindSymbol(value, info.reads == 0 ? 1 : 0, symbolMask);
    }
    return at + FormatOperand(syntax, std::span<char, operandTextSize>(at, operandTextSize), info.mode, count, opcode,
                              byte1, byte2, symbol, address);
  }

  char* PutByte(char* at, uint8_t byte) { return PutHex2(Put(at, '$'), byte); }

  // ", " (XASM: ","), a character at a time: a copy of a short text costs a call.
  char* PutSeparator(char* at) const {
    at = Put(at, ',');
    return syntax == SyntaxMode::Xasm ? at : Put(at, ' ');
  }

  char* PutData(char* at, ByteRole role, std::span<const uint8_t> bytes) {
    if (IsSource(syntax)) {
      at = Put(at, role == ByteRole::Word && syntax == SyntaxMode::Xa ? ".WORD" : DataDirective());
      at = Put(at, '\t');
    }
    switch (role) {
      case ByteRole::Text: return PutText(at, bytes);
      case ByteRole::Word: return PutWords(at, bytes);
      default: break;
    }
    if (!IsSource(syntax)) return at;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) at = PutSeparator(at);
      at = PutByte(at, bytes[i]);
    }
    return at;
  }

  std::string_view DataDirective() const { return syntax == SyntaxMode::Xasm ? "DTA" : ".BYT"; }

  char* PutText(char* at, std::span<const uint8_t> bytes) {
    if (!IsSource(syntax)) {
      at = Put(at, '"');
      for (uint8_t byte : bytes) at = Put(at, static_cast<char>(byte));
      return Put(at, '"');
    }
    const std::string_view open = syntax == SyntaxMode::Xasm ? "c'" : "\"";
    const char close = syntax == SyntaxMode::Xasm ? '\'' : '"';
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const bool fits = FitsInString(syntax, bytes[i]);
      if (inString && !fits) {
        at = Put(at, close);
        inString = false;
      }
      if (!inString && i > 0) at = PutSeparator(at);
      if (fits) {
        if (!inString) at = Put(at, open);
        inString = true;
        at = Put(at, static_cast<char>(bytes[i]));
      } else {
        at = PutByte(at, bytes[i]);
      }
    }
    return inString ? Put(at, close) : at;
  }

  char* PutWords(char* at, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      if (i > 0) at = PutSeparator(at);
      const auto word = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
      if (syntax == SyntaxMode::Xasm) at = Put(at, "a(");
      if (plan.HasLabel(word)) {
        at = Put(at, Name(word));
      } else {
        at = PutHex4(Put(at, '$'), word);
      }
      if (syntax == SyntaxMode::Xasm) at = Put(at, ')');
    }
    return at;
  }

  // NAME = BASE+d, after the line that holds NAME's address.
  void Relative(const trace::RelativeLabel& relative) {
    Room();
    char* const start = block.text.data() + block.used;
    trace::GeneratedName baseBuffer;
    char* at = Put(start, plan.LabelName(relative.address, nameBuffer));
    switch (syntax) {
      case SyntaxMode::Xa: at = Put(at, "\t=\t"); break;
      case SyntaxMode::Xasm: at = Put(at, "\tEQU\t"); break;
      case SyntaxMode::Plain: at = Put(at, " = "); break;
    }
    at = Put(at, plan.LabelName(relative.line, baseBuffer));
    at = Put(at, '+');
    at = Put(at, static_cast<char>('0' + (relative.address - relative.line)));
    at = Put(at, '\n');
    block.used += static_cast<std::size_t>(at - start);
  }

  SyntaxMode syntax;
  uint32_t symbolMask;
  const trace::ListingPlan& plan;
  std::size_t segment;
  trace::GeneratedName nameBuffer;
  LineBlock block;
};

}  // namespace

void ListTraced(SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan, std::size_t segment,
                const uint8_t* bytes, uint16_t first, uint16_t last) {
  Lister lister(syntax, symbolMask, plan, segment);
  const uint32_t end = uint32_t{last} + 1;
  for (uint32_t at = first; at < end;) {
    uint32_t next = at + 1;
    while (next < end && !plan.LineStartsAt(segment, static_cast<uint16_t>(next))) ++next;
    lister.Line(static_cast<uint16_t>(at), std::span<const uint8_t>(bytes + (at - first), next - at));
    at = next;
  }
  lister.Finish();
}
