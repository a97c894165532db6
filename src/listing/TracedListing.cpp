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
      lines.Data(label, address, bytes, directive, [&](char* at) { return PutData(at, role, bytes); });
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
  char* PutData(char* at, ByteRole role, std::span<const uint8_t> bytes) {
    switch (role) {
      case ByteRole::Text: return PutText(at, bytes);
      case ByteRole::Word: return PutWords(at, bytes);
      default: break;
    }
    return IsSource(syntax) ? listing::PutDataBytes(at, syntax, bytes) : at;
  }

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
      if (!inString && i > 0) at = listing::PutSeparator(at, syntax);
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
  listing::LineWriter lines;
};

}  // namespace

uint32_t ListTraced(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const trace::ListingPlan& plan,
                    std::size_t segment, const uint8_t* bytes, uint16_t first, uint16_t last, std::size_t sizeLimit) {
  const uint32_t end = uint32_t{last} + 1;
  Lister lister(out, syntax, symbolMask, plan, segment, end - first, sizeLimit);
  uint32_t at = first;
  while (at < end && !lister.Full()) {
    uint32_t next = at + 1;
    while (next < end && !plan.LineStartsAt(segment, static_cast<uint16_t>(next))) ++next;
    lister.Line(static_cast<uint16_t>(at), std::span<const uint8_t>(bytes + (at - first), next - at));
    at = next;
  }
  return at;
}
