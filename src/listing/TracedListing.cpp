#include "listing/TracedListing.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "cpu/OpcodeTable.h"
#include "listing/Disassembler.h"
#include "listing/LineText.h"
#include "listing/LineWriter.h"
#include "trace/TextRuns.h"

namespace {

using linetext::Put;
using linetext::PutHex2;
using linetext::PutHex4;
using trace::ByteRole;

// Characters that a string of the syntax holds as they are; the others are
// written as numbers. In XA strings "^" makes the next character a control
// character; XASM is kept to plain characters.
bool FitsInString(SyntaxMode syntax, uint8_t byte) {
  if (!trace::IsTextCharacter(byte) || byte == '"' || byte == '\\' || byte == '^') return false;
  return syntax != SyntaxMode::Xasm || (byte != '\'' && byte != ';');
}

// The uses of a kind a comment names; the rest it counts.
constexpr std::size_t referencesShown = 8;

class Lister {
 public:
  Lister(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan,
         std::size_t segment, std::size_t byteCount, std::size_t sizeLimit)
      : syntax(syntax), symbolMask(symbolMask), plan(plan), segment(segment),
        lines(out, syntax, byteCount, sizeLimit) {}

  bool Full() const { return lines.Full(); }

  void Line(uint16_t address, std::span<const uint8_t> bytes) {
    std::string_view label;
    trace::GeneratedName labelBuffer;
    for (const trace::PlanComment& comment :
         plan.CommentsIn(segment, address, static_cast<uint16_t>(address + bytes.size() - 1)))
      lines.Comment(comment.text);
    if (plan.DefinesLabelAt(segment, address)) {
      PutReferences(address);
      label = plan.LabelName(address, labelBuffer);
    }
    const ByteRole role = plan.RoleAt(segment, address);
    if (role == ByteRole::Instruction && !listing::SourceKeepsBytes(syntax, bytes, address)) {
      const OpcodeInfo& info = OpcodeTable[bytes[0]];
      lines.Instruction(label, address, bytes, info.mnemonic,
                        [&](char* at) { return PutOperand(at, info, address, bytes); });
    } else {
      const std::string_view directive =
          role == ByteRole::Word && syntax == SyntaxMode::Xa ? ".WORD" : listing::DataDirective(syntax);
      lines.Data(label, address, bytes, directive, [&](char* at) { return PutData(at, role, address, bytes); },
                 SplitNote(address));
    }
    // NAME = BASE+d, after the line that holds NAME's address.
    for (const trace::RelativeLabel& relative : plan.RelativeLabelsAfter(segment, address)) {
      trace::GeneratedName baseBuffer;
      PutReferences(relative.address);
      lines.Equate(plan.LabelName(relative.address, nameBuffer), plan.LabelName(relative.line, baseBuffer),
                   static_cast<uint16_t>(relative.address - relative.line));
    }
    if (role == ByteRole::Instruction) lines.EndInstruction(bytes[0]);
  }

 private:
  // The uses of the label at address, a comment line for each kind, before
  // the line that defines it.
  void PutReferences(uint16_t address) {
    const std::span<const trace::CrossReference> references = plan.ReferencesTo(address);
    for (std::size_t i = 0; i < references.size();) {
      const trace::ReferenceKind kind = references[i].kind;
      std::size_t end = i;
      while (end < references.size() && references[end].kind == kind) ++end;
      comment.assign(trace::ReferencePhrase(kind));
      for (std::size_t j = i; j < std::min(end, i + referencesShown); ++j) {
        comment += j == i ? " " : ", ";
        if (plan.HasLabel(references[j].from)) {
          comment += Name(references[j].from);
        } else {
          std::array<char, 5> number{};
          comment += '$';
          comment.append(number.data(), PutHex4(number.data(), references[j].from));
        }
      }
      if (end - i > referencesShown) {
        comment += " and ";
        comment += std::to_string(end - i - referencesShown);
        comment += " more";
      }
      lines.Comment(comment);
      i = end;
    }
  }

  // The instruction of the bytes of a line that an instruction which runs on
  // into the next segment holds, as "LDA L3005, on into the next block" on
  // its opcode's line and "the end of LDA L3005 from $2FFF" on the next
  // segment's first; empty for another line.
  std::string_view SplitNote(uint16_t address) {
    const trace::SplitInstruction* split = plan.SplitAt(segment, address);
    if (split == nullptr) return {};
    const bool head = split->address == address;
    const OpcodeInfo& info = OpcodeTable[split->bytes[0]];
    std::array<char, operandTextSize + 4> text{};
    char* at = Put(text.data(), std::string_view(info.mnemonic, 3));
    if (split->length > 1) {
      at = Put(at, ' ');
      at = PutOperand(at, info, split->address, std::span<const uint8_t>(split->bytes.data(), split->length));
    }
    const std::string_view instruction(text.data(), static_cast<std::size_t>(at - text.data()));
    note.clear();
    if (head) {
      note.append(instruction).append(", on into the next block");
    } else {
      std::array<char, 5> number{};
      note.append("the end of ").append(instruction).append(" from $");
      note.append(number.data(), PutHex4(number.data(), split->address));
    }
    return note;
  }

  std::string_view Name(uint16_t address) {
    return plan.LabelName(address, nameBuffer);
  }

  char* PutOperand(char* at, const OpcodeInfo& info, uint16_t address, std::span<const uint8_t> bytes) {
    const uint8_t opcode = bytes[0];
    const int count = OperandByteCount(info.mode);
    const uint8_t byte1 = bytes.size() > 1 ? bytes[1] : 0;
    const uint8_t byte2 = bytes.size() > 2 ? bytes[2] : 0;
    const auto label = trace::LabelledOperand(info.mode, address, byte1, byte2, plan.ImmediateAt(segment, address));
    const char* name = nullptr;
    if (label && plan.HasLabel(label->address)) {
      const std::string_view labelName = Name(label->address);
      if (label->form != trace::OperandForm::Address) {
        at = Put(at, label->form == trace::OperandForm::LowByte ? "#<" : "#>");
        if (!label->before) return Put(at, labelName);
        // A return address for RTS, one before the label: XASM groups with [].
        const bool xasm = syntax == SyntaxMode::Xasm;
        return Put(Put(Put(at, xasm ? '[' : '('), labelName), xasm ? "-1]" : "-1)");
      }
      if (info.mode == AddrMode::Relative) return Put(at, labelName);
      name = labelName.data();
    } else if (const char* equate = EquateOf(info.mode, count, byte1, byte2)) {
      name = equate;
    } else {
      name = listing::OperandSymbol(info, count, byte1, byte2, symbolMask);
    }
    return at + FormatOperand(syntax, std::span<char, operandTextSize>(at, operandTextSize), info.mode, count, opcode,
                              byte1, byte2, name, address);
  }

  // The hints' name of the address an operand names outside the listed bytes,
  // zero page included: the equates stand before the first use.
  const char* EquateOf(AddrMode mode, int count, uint8_t byte1, uint8_t byte2) const {
    if (count == 0 || mode == AddrMode::Relative || mode == AddrMode::Immediate || plan.Equates().empty())
      return nullptr;
    return plan.EquateName(count == 1 ? byte1 : static_cast<uint16_t>(byte1 | byte2 << 8));
  }

  char* PutByte(char* at, uint8_t byte) { return PutHex2(Put(at, '$'), byte); }

  // The items of a data line; in the plain listing plain bytes have none.
  char* PutData(char* at, ByteRole role, uint16_t address, std::span<const uint8_t> bytes) {
    switch (role) {
      case ByteRole::Text: return PutText(at, bytes, false);
      case ByteRole::Screen: return PutScreenCodes(at, bytes);
      case ByteRole::Word: return PutWords(at, bytes);
      case ByteRole::SplitLow:
      case ByteRole::SplitHigh: return PutTableHalves(at, address, bytes);
      default: break;
    }
    return IsSource(syntax) ? listing::PutDataBytes(at, syntax, bytes) : at;
  }

  // ATASCII text, or with screen set ANTIC's screen codes of it.
  char* PutText(char* at, std::span<const uint8_t> bytes, bool screen) {
    const auto character = [screen](uint8_t byte) { return screen ? trace::AtasciiOfScreenCode(byte) : byte; };
    if (!IsSource(syntax)) {
      if (screen) at = Put(at, 'd');
      at = Put(at, '"');
      for (uint8_t byte : bytes) at = Put(at, static_cast<char>(character(byte)));
      return Put(at, '"');
    }
    const std::string_view open = syntax == SyntaxMode::Xasm ? (screen ? "d'" : "c'") : "\"";
    const char close = syntax == SyntaxMode::Xasm ? '\'' : '"';
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const bool fits = FitsInString(syntax, character(bytes[i]));
      if (inString && !fits) {
        at = Put(at, close);
        inString = false;
      }
      if (!inString && i > 0) at = listing::PutSeparator(at, syntax);
      if (fits) {
        if (!inString) at = Put(at, open);
        inString = true;
        at = Put(at, static_cast<char>(character(bytes[i])));
      } else {
        at = PutByte(at, bytes[i]);
      }
    }
    return inString ? Put(at, close) : at;
  }

  // XASM writes screen codes as strings (d'...'); XA has no such string, so
  // the bytes are numbers with their text in a comment, where '\\' and "/*"
  // would be read (as a joined line and a C comment) and are left out.
  char* PutScreenCodes(char* at, std::span<const uint8_t> bytes) {
    if (syntax != SyntaxMode::Xa) return PutText(at, bytes, true);
    at = Put(listing::PutDataBytes(at, syntax, bytes), "\t; \"");
    char before = 0;
    for (uint8_t byte : bytes) {
      char c = static_cast<char>(trace::AtasciiOfScreenCode(byte));
      if (c == '\\' || (c == '*' && before == '/')) c = '.';
      at = Put(at, c);
      before = c;
    }
    return Put(at, '"');
  }

  // The bytes of a split table: <L2E7B and >L2E7B (XASM l(L2E7B), h(L2E7B)),
  // <(L2E7B-1) for the address before a routine that RTS goes to.
  char* PutTableHalves(char* at, uint16_t address, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) at = listing::PutSeparator(at, syntax);
      const auto half = plan.TableHalfAt(segment, static_cast<uint16_t>(address + i));
      if (!half || !plan.HasLabel(half->target)) {
        at = PutByte(at, bytes[i]);
        continue;
      }
      const bool xasm = syntax == SyntaxMode::Xasm;
      at = Put(at, xasm ? (half->high ? "h(" : "l(") : half->high ? ">" : "<");
      if (half->beforeTarget && !xasm) at = Put(at, '(');
      at = Put(at, Name(half->target));
      if (half->beforeTarget) at = Put(at, "-1");
      if (half->beforeTarget || xasm) at = Put(at, ')');
    }
    return at;
  }

  char* PutWords(char* at, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      if (i > 0) at = listing::PutSeparator(at, syntax);
      const auto word = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
      if (syntax == SyntaxMode::Xasm) at = Put(at, "a(");
      if (plan.HasLabel(word)) {
        at = Put(at, Name(word));
      } else if (const char* equate = plan.EquateName(word)) {
        at = Put(at, equate);
      } else {
        at = PutHex4(Put(at, '$'), word);
      }
      if (syntax == SyntaxMode::Xasm) at = Put(at, ')');
    }
    return at;
  }

  SyntaxMode syntax;
  uint32_t symbolMask;
  const trace::ListingPlan& plan;
  std::size_t segment;
  trace::GeneratedName nameBuffer;
  std::string comment;  // the text of a comment line, kept for its room
  std::string note;     // the instruction of a line of split bytes, kept likewise
  listing::LineWriter lines;
};

}  // namespace

uint32_t ListTraced(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan,
                    std::size_t segment, const uint8_t* bytes, uint16_t first, uint16_t last, std::size_t sizeLimit) {
  const uint32_t end = uint32_t{last} + 1;
  Lister lister(out, syntax, symbolMask, plan, segment, end - first, sizeLimit);
  uint32_t at = first;
  while (at < end && !lister.Full()) {
    const uint32_t next = plan.LineEnd(segment, at, end);
    lister.Line(static_cast<uint16_t>(at), std::span<const uint8_t>(bytes + (at - first), next - at));
    at = next;
  }
  return at;
}
