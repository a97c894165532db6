#include "listing/TracedListing.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "cpu/OpcodeTable.h"
#include "listing/Disassembler.h"
#include "listing/LineText.h"
#include "listing/LineWriter.h"
#include "trace/TextRuns.h"

namespace listing {

namespace {

using linetext::Put;
using linetext::PutHex2;
using linetext::PutHex4;
using plan::ByteRole;

// The uses of a kind a comment names; the rest it counts.
constexpr std::size_t referencesShown = 8;

using listing::LineRecord;
using listing::NameKind;

// The writer of the records: each line goes into the records' text as the
// plain listing writes it, and is marked there with its kind and its names.
class LineRecorder {
 public:
  LineRecorder(listing::LineRecords& records, std::size_t byteCount)
      : records(records), lines(Cleared(records), SyntaxMode::Plain, byteCount, listing::noSizeLimit) {}

  bool Full() const { return lines.Full(); }

  template <typename PutOperand>
  void Instruction(std::string_view label, uint16_t address, std::span<const uint8_t> bytes, const char* mnemonic,
                   PutOperand putOperand) {
    StartRow(label, address);
    lines.Instruction(label, address, bytes, mnemonic, putOperand);
    EndLine(LineRecord::Kind::Row, address);
  }

  template <typename PutItems>
  void Data(std::string_view label, uint16_t address, std::span<const uint8_t> bytes, std::string_view directive,
            PutItems putItems, std::string_view note) {
    StartRow(label, address);
    lines.Data(label, address, bytes, directive, putItems, note);
    EndLine(LineRecord::Kind::Row, address);
  }

  // NAME = BASE+d: the label at address, d bytes into the line of base.
  void Equate(uint16_t address, std::string_view name, uint16_t base, std::string_view baseName, uint16_t distance) {
    StartLine();
    lines.Equate(name, baseName, distance);
    AddName(0, name.size(), NameKind::Label, 2, address);
    AddName(name.size() + listing::DialectOf(SyntaxMode::Plain).equate.size(), baseName.size(), NameKind::Label, 2,
            base);
    EndLine(LineRecord::Kind::Equate, address);
  }

  void Comment(std::string_view text) {
    StartLine();
    lines.Comment(text);
    EndLine(LineRecord::Kind::Comment, 0);
  }

  void EndInstruction(uint8_t opcode) {
    StartLine();
    lines.EndInstruction(opcode);
    if (lines.Size() > lineStart) EndLine(LineRecord::Kind::Blank, 0);
  }

  // A name that the lister wrote at `at`, in the line being written.
  void Name(const char* at, std::size_t length, NameKind kind, uint8_t operandBytes, uint16_t address) {
    AddName(lines.Position(at) - lineStart, length, kind, operandBytes, address);
  }

 private:
  static std::string& Cleared(listing::LineRecords& records) {
    records.lines.clear();
    records.names.clear();
    records.text.clear();
    return records.text;
  }

  void StartLine() {
    lineStart = lines.Size();
    firstName = records.names.size();
  }
  // The plain listing writes a row's label on a line of its own before it:
  // "NAME:".
  void StartRow(std::string_view label, uint16_t address) {
    StartLine();
    if (label.empty()) return;
    AddName(0, label.size(), NameKind::Label, 2, address);
    records.lines.push_back({LineRecord::Kind::Label, address, static_cast<uint32_t>(lineStart),
                             static_cast<uint32_t>(label.size() + 1), static_cast<uint32_t>(firstName), 1});
    lineStart += label.size() + std::string_view(":\n").size();
    firstName = records.names.size();
  }
  void AddName(std::size_t at, std::size_t length, NameKind kind, uint8_t operandBytes, uint16_t address) {
    records.names.push_back(
        {static_cast<uint32_t>(at), static_cast<uint32_t>(length), kind, operandBytes, address});
  }
  void EndLine(LineRecord::Kind kind, uint16_t address) {
    records.lines.push_back({kind, address, static_cast<uint32_t>(lineStart),
                             static_cast<uint32_t>(lines.Size() - 1 - lineStart), static_cast<uint32_t>(firstName),
                             static_cast<uint32_t>(records.names.size() - firstName)});
  }

  listing::LineRecords& records;
  listing::LineWriter lines;
  std::size_t lineStart = 0;  // of the line being written, in the records' text
  std::size_t firstName = 0;  // of its names
};

// The lines of a range, written by Lines: the text listing's LineWriter, or
// the records' LineRecorder, to which it also tells the names it writes.
template <typename Lines>
class Lister {
 public:
  static constexpr bool recording = !std::is_same_v<Lines, listing::LineWriter>;

  template <typename... LinesArguments>
  Lister(SyntaxMode syntax, uint32_t symbolMask, const plan::ListingPlan& plan, std::size_t segment,
         LinesArguments&&... linesArguments)
      : dialect(listing::DialectOf(syntax)), symbolMask(symbolMask), plan(plan), segment(segment),
        lines(std::forward<LinesArguments>(linesArguments)...) {}

  // The lines of first..last, from the one at first, until the lines are
  // full; returns the address of the next line.
  uint32_t List(const uint8_t* bytes, uint16_t first, uint16_t last) {
    const uint32_t end = uint32_t{last} + 1;
    uint32_t at = first;
    while (at < end && !lines.Full()) {
      const uint32_t next = plan.LineEnd(segment, at, end);
      Line(static_cast<uint16_t>(at), std::span<const uint8_t>(bytes + (at - first), next - at));
      at = next;
    }
    return at;
  }

 private:
  void Line(uint16_t address, std::span<const uint8_t> bytes) {
    std::string_view label;
    plan::GeneratedName labelBuffer;
    for (const plan::PlanComment& comment :
         plan.CommentsIn(segment, address, static_cast<uint16_t>(address + bytes.size() - 1)))
      lines.Comment(comment.text);
    if (plan.DefinesLabelAt(segment, address)) {
      PutReferences(address, false);
      label = plan.LabelName(address, labelBuffer);
    } else if (!plan.SecondLabelAt(segment, address).empty()) {
      PutReferences(address, true);
      label = plan.SecondLabelAt(segment, address);
    }
    const ByteRole role = plan.RoleAt(segment, address);
    if (role == ByteRole::Instruction && !listing::SourceKeepsBytes(dialect, bytes, address)) {
      const cpu::OpcodeInfo& info = cpu::OpcodeTable[bytes[0]];
      lines.Instruction(label, address, bytes, info.mnemonic,
                        [&](char* at) { return PutOperand(at, info, address, bytes, true); });
    } else {
      const std::string_view directive = role == ByteRole::Word ? dialect.wordDirective : dialect.byteDirective;
      lines.Data(label, address, bytes, directive, [&](char* at) { return PutData(at, role, address, bytes); },
                 SplitNote(address));
    }
    // NAME = BASE+d, after the line that holds NAME's address.
    for (const plan::RelativeLabel& relative : plan.RelativeLabelsAfter(segment, address)) {
      plan::GeneratedName baseBuffer;
      PutReferences(relative.address, false);
      const std::string_view name = plan.LabelName(relative.address, nameBuffer);
      const std::string_view base = plan.NameIn(segment, relative.line, baseBuffer);
      const auto distance = static_cast<uint16_t>(relative.address - relative.line);
      if constexpr (recording) {
        lines.Equate(relative.address, name, relative.line, base, distance);
      } else {
        lines.Equate(name, base, distance);
      }
    }
    if (role == ByteRole::Instruction) lines.EndInstruction(bytes[0]);
  }

  // The uses of the label at address, a comment line for each kind, before
  // the line that defines it (of its second label where second is set).
  void PutReferences(uint16_t address, bool second) {
    const std::span<const plan::CrossReference> references =
        second ? plan.SecondReferencesTo(address) : plan.ReferencesTo(address);
    for (std::size_t i = 0; i < references.size();) {
      const plan::ReferenceKind kind = references[i].kind;
      std::size_t end = i;
      while (end < references.size() && references[end].kind == kind) ++end;
      comment.assign(plan::ReferencePhrase(kind));
      for (std::size_t j = i; j < std::min(end, i + referencesShown); ++j) {
        comment += j == i ? " " : ", ";
        if (plan.HasLabel(references[j].from)) {
          comment += plan.NameIn(references[j].segment, references[j].from, nameBuffer);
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
    const plan::SplitInstruction* split = plan.SplitAt(segment, address);
    if (split == nullptr) return {};
    const bool head = split->address == address;
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[split->bytes[0]];
    std::array<char, operandTextSize + 4> text{};
    char* at = Put(text.data(), std::string_view(info.mnemonic, 3));
    if (split->length > 1) {
      at = Put(at, ' ');
      at = PutOperand(at, info, split->address, std::span<const uint8_t>(split->bytes.data(), split->length), false);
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

  // Tells the records of a name just written at `at`; the text listing has
  // nothing to do.
  void Named([[maybe_unused]] const char* at, [[maybe_unused]] std::size_t length, [[maybe_unused]] NameKind kind,
             [[maybe_unused]] int operandBytes, [[maybe_unused]] uint16_t address) {
    if constexpr (recording) lines.Name(at, length, kind, static_cast<uint8_t>(operandBytes), address);
  }
  // Writes the name of the label or equate at address, and tells of it.
  char* PutName(char* at, std::string_view name, NameKind kind, uint16_t address) {
    Named(at, name.size(), kind, 2, address);
    return Put(at, name);
  }

  // inLine tells an operand of the line from the one a note names, whose
  // names the records leave alone.
  char* PutOperand(char* at, const cpu::OpcodeInfo& info, uint16_t address, std::span<const uint8_t> bytes,
                   bool inLine) {
    const uint8_t opcode = bytes[0];
    const int count = cpu::OperandByteCount(info.mode);
    const uint8_t byte1 = bytes.size() > 1 ? bytes[1] : 0;
    const uint8_t byte2 = bytes.size() > 2 ? bytes[2] : 0;
    const auto label = plan::LabelledOperand(info.mode, address, byte1, byte2, plan.ImmediateAt(segment, address));
    const char* name = nullptr;
    NameKind kind = NameKind::Label;
    uint16_t named = 0;
    if (label && plan.HasLabel(label->address)) {
      const std::string_view labelName =
          inLine ? plan.OperandName(segment, address, label->address, nameBuffer) : Name(label->address);
      const auto putLabel = [&](char* to) {
        if (inLine) Named(to, labelName.size(), NameKind::Label, 2, label->address);
        return Put(to, labelName);
      };
      if (label->form != plan::OperandForm::Address) {
        at = Put(at, label->form == plan::OperandForm::LowByte ? "#<" : "#>");
        if (!label->before) return putLabel(at);
        // A return address for RTS, one before the label (XASM groups with []).
        return Put(Put(putLabel(Put(at, dialect.groupOpen)), "-1"), dialect.groupClose);
      }
      if (info.mode == cpu::AddrMode::Relative) return putLabel(at);
      name = labelName.data();
      named = label->address;
    } else if (const char* equate = EquateOf(info.mode, count, byte1, byte2)) {
      name = equate;
      kind = NameKind::Equate;
    } else {
      name = listing::OperandSymbol(info, count, byte1, byte2, symbolMask);
      kind = NameKind::AtariName;
    }
    if constexpr (recording) {
      if (name != nullptr && inLine) {
        if (kind != NameKind::Label) named = count == 1 ? byte1 : static_cast<uint16_t>(byte1 | byte2 << 8);
        const OperandNamePlace place = OperandNameAt(dialect, info.mode, byte2, name);
        Named(at + place.at, place.length, kind, count, named);
      }
    }
    return at + FormatOperand(dialect, std::span<char, operandTextSize>(at, operandTextSize), info.mode, count, opcode,
                              byte1, byte2, name, address);
  }

  // The hints' name of the address an operand names outside the listed bytes,
  // zero page included: the equates stand before the first use.
  const char* EquateOf(cpu::AddrMode mode, int count, uint8_t byte1, uint8_t byte2) const {
    if (count == 0 || mode == cpu::AddrMode::Relative || mode == cpu::AddrMode::Immediate || plan.Equates().empty())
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
    return dialect.isSource ? listing::PutDataBytes(at, dialect, bytes) : at;
  }

  // ATASCII text, or with screen set ANTIC's screen codes of it: strings of
  // the characters that the dialect's strings hold, numbers between them.
  char* PutText(char* at, std::span<const uint8_t> bytes, bool screen) {
    const auto character = [screen](uint8_t byte) { return screen ? trace::AtasciiOfScreenCode(byte) : byte; };
    const listing::StringBytes& holds = dialect.stringBytes;
    const std::string_view open = screen ? dialect.screenOpen : dialect.textOpen;
    const char close = dialect.quote;
    const std::string_view separator = dialect.itemSeparator;
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const bool fits = holds[character(bytes[i])];
      if (inString && !fits) {
        at = Put(at, close);
        inString = false;
      }
      if (!inString && i > 0) at = listing::PutSeparator(at, separator);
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

  // Screen codes as strings (XASM's d'...'); XA has no such string, so the
  // bytes are numbers with their text in a comment, where XA's preprocessor
  // would read '\\' and "/*" (as a joined line and a C comment): they are
  // left out.
  char* PutScreenCodes(char* at, std::span<const uint8_t> bytes) {
    if (!dialect.screenOpen.empty()) return PutText(at, bytes, true);
    at = Put(listing::PutDataBytes(at, dialect, bytes), "\t; \"");
    const bool preprocessed = dialect.preprocessesComments;
    char before = 0;
    for (uint8_t byte : bytes) {
      char c = static_cast<char>(trace::AtasciiOfScreenCode(byte));
      if (preprocessed && (c == '\\' || (c == '*' && before == '/'))) c = '.';
      at = Put(at, c);
      before = c;
    }
    return Put(at, '"');
  }

  // The bytes of a split table: <L2E7B and >L2E7B (XASM l(L2E7B), h(L2E7B)),
  // <(L2E7B-1) (XASM l(L2E7B-1)) for the address before a routine that RTS
  // goes to.
  char* PutTableHalves(char* at, uint16_t address, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) at = listing::PutSeparator(at, dialect.itemSeparator);
      const auto half = plan.TableHalfAt(segment, static_cast<uint16_t>(address + i));
      if (!half || !plan.HasLabel(half->target)) {
        at = PutByte(at, bytes[i]);
        continue;
      }
      // The offset groups in a form that has no close of its own.
      const bool grouped = half->beforeTarget && dialect.byteClose.empty();
      at = Put(at, half->high ? dialect.highByteOpen : dialect.lowByteOpen);
      if (grouped) at = Put(at, dialect.groupOpen);
      at = PutName(at, Name(half->target), NameKind::Label, half->target);
      if (half->beforeTarget) at = Put(at, "-1");
      if (grouped) at = Put(at, dialect.groupClose);
      at = Put(at, dialect.byteClose);
    }
    return at;
  }

  char* PutWords(char* at, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      if (i > 0) at = listing::PutSeparator(at, dialect.itemSeparator);
      const auto word = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
      at = Put(at, dialect.wordOpen);
      if (plan.HasLabel(word)) {
        at = PutName(at, Name(word), NameKind::Label, word);
      } else if (const char* equate = plan.EquateName(word)) {
        at = PutName(at, equate, NameKind::Equate, word);
      } else {
        at = PutHex4(Put(at, '$'), word);
      }
      at = Put(at, dialect.wordClose);
    }
    return at;
  }

  const listing::Dialect& dialect;
  uint32_t symbolMask;
  const plan::ListingPlan& plan;
  std::size_t segment;
  plan::GeneratedName nameBuffer;
  std::string comment;  // the text of a comment line, kept for its room
  std::string note;     // the instruction of a line of split bytes, kept likewise
  Lines lines;
};

}  // namespace

uint32_t ListTraced(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const plan::ListingPlan& plan,
                    std::size_t segment, const uint8_t* bytes, uint16_t first, uint16_t last, std::size_t sizeLimit) {
  Lister<listing::LineWriter> lister(syntax, symbolMask, plan, segment, out, syntax, uint32_t{last} + 1 - first,
                                     sizeLimit);
  return lister.List(bytes, first, last);
}


void RecordTraced(LineRecords& records, uint32_t symbolMask, const plan::ListingPlan& plan, std::size_t segment,
                  const uint8_t* bytes, uint16_t first, uint16_t last) {
  Lister<LineRecorder> lister(SyntaxMode::Plain, symbolMask, plan, segment, records, uint32_t{last} + 1 - first);
  lister.List(bytes, first, last);
}

}  // namespace listing
