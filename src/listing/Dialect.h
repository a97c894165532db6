#pragma once
// The three forms of the listing as data, one row a form: the words each
// writes for its directives, strings and operands, and what its assembler
// reads in a way that the source must stay clear of. The writers read these
// fields; none asks which form it writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/Syntax.h"
#include "trace/TextRuns.h"

namespace listing {

// The bytes that a string holds as they are; the others stand as numbers.
using StringBytes = std::array<bool, 256>;

// The printable characters but those the assembler reads inside a string.
constexpr StringBytes TextCharactersBut(std::string_view readInStrings) {
  StringBytes holds{};
  for (std::size_t byte = 0; byte < holds.size(); ++byte)
    holds[byte] = trace::IsTextCharacter(static_cast<uint8_t>(byte)) &&
                  readInStrings.find(static_cast<char>(byte)) == std::string_view::npos;
  return holds;
}

// Every byte: the plain listing shows text as it is and nothing reads it back.
constexpr StringBytes everyByte = [] {
  StringBytes holds{};
  holds.fill(true);
  return holds;
}();

struct Dialect {
  SyntaxMode syntax;
  // Assembler source rather than the plain listing, which sets the field of
  // address and bytes in front and labels on lines of their own.
  bool isSource;
  // The switch that asks for it; null for the plain listing, which -d gives.
  const char* switchName;

  // Directives. In the plain listing only the equate shows.
  std::string_view byteDirective;
  std::string_view wordDirective;
  std::string_view equate;  // between a name and its value, with the blanks around it
  std::string_view originDirective;
  std::string_view runDirective;   // for an assembler that writes the run vector's segment itself
  std::string_view initDirective;  // and the init vector's
  std::string_view includeDirective;  // before the quoted name of the include file
  const char* symbolFile;             // the include file of the Atari names (-dumps); null for none

  // How the source gives back the file's segments. XA writes the $FFFF
  // header and a segment's two address words as data of its own, and a
  // vector as a segment of three words; XASM writes a segment at an ORG that
  // does not continue the open one, and one for each RUN and INI.
  bool spellsHeaders;
  bool originBlocks;

  // Data lines.
  std::string_view itemSeparator;  // ',' and at most a blank: written a character at a time
  std::string_view wordOpen;       // around each word of a line of words
  std::string_view wordClose;
  std::string_view textOpen;    // a string of ATASCII
  std::string_view screenOpen;  // a string of screen codes; empty where the assembler has none
  char quote;                   // closes either string
  StringBytes stringBytes;      // what either holds as it is

  // Operands. The first two have two characters at most: PutShort writes them.
  std::string_view absolutePrefix;      // keeps an absolute operand below $0100 absolute
  std::string_view accumulatorOperand;  // of ASL, LSR, ROL and ROR on the accumulator
  char groupOpen;                       // parentheses of an expression
  char groupClose;
  std::string_view lowByteOpen;   // the low byte of a label's address
  std::string_view highByteOpen;  // and the high byte
  std::string_view byteClose;     // after the label of either, where the form groups it

  // Comments. XA runs its source through a preprocessor that reads "/*" and
  // a line-joining '\' even inside a ';' comment.
  std::string_view reportPrefix;  // before the lines of the run's report among the lines
  bool preprocessesComments;

  // Instructions that the source keeps as their bytes, since the assembler
  // would not give them back: SKW ($7C), which neither assembler knows, and
  // a branch whose target wraps around $FFFF/$0000, which XASM refuses
  // ("Branch out of range"; XA wraps it as the 6502 does).
  bool keepsSkwAsBytes;
  bool keepsWrappingBranchAsBytes;
};

// In the order of SyntaxMode.
inline constexpr std::array<Dialect, 3> dialects = {{
    {.syntax = SyntaxMode::Plain, .isSource = false, .switchName = nullptr,
     .byteDirective = ".BYT", .wordDirective = ".BYT", .equate = " = ", .originDirective = "",
     .runDirective = "", .initDirective = "", .includeDirective = "", .symbolFile = nullptr,
     .spellsHeaders = false, .originBlocks = false,
     .itemSeparator = ", ", .wordOpen = "", .wordClose = "", .textOpen = "\"", .screenOpen = "d\"", .quote = '"',
     .stringBytes = everyByte,
     .absolutePrefix = "", .accumulatorOperand = "", .groupOpen = '(', .groupClose = ')',
     .lowByteOpen = "<", .highByteOpen = ">", .byteClose = "",
     .reportPrefix = "", .preprocessesComments = false,
     .keepsSkwAsBytes = false, .keepsWrappingBranchAsBytes = false},
    {.syntax = SyntaxMode::Xa, .isSource = true, .switchName = "-xa",
     .byteDirective = ".BYT", .wordDirective = ".WORD", .equate = "\t=\t", .originDirective = "*=",
     .runDirective = "", .initDirective = "", .includeDirective = "#include ", .symbolFile = "system.inc",
     .spellsHeaders = true, .originBlocks = false,
     .itemSeparator = ", ", .wordOpen = "", .wordClose = "", .textOpen = "\"", .screenOpen = "", .quote = '"',
     .stringBytes = TextCharactersBut("\"\\^"),  // "^" makes the next character a control character
     .absolutePrefix = "!", .accumulatorOperand = "", .groupOpen = '(', .groupClose = ')',
     .lowByteOpen = "<", .highByteOpen = ">", .byteClose = "",
     .reportPrefix = ";", .preprocessesComments = true,
     .keepsSkwAsBytes = true, .keepsWrappingBranchAsBytes = false},
    {.syntax = SyntaxMode::Xasm, .isSource = true, .switchName = "-xasm",
     .byteDirective = "DTA", .wordDirective = "DTA", .equate = "\tEQU\t", .originDirective = "ORG",
     .runDirective = "RUN", .initDirective = "INI", .includeDirective = "\t\tICL\t", .symbolFile = "symbols.asx",
     .spellsHeaders = false, .originBlocks = true,
     .itemSeparator = ",", .wordOpen = "a(", .wordClose = ")", .textOpen = "c'", .screenOpen = "d'", .quote = '\'',
     .stringBytes = TextCharactersBut("\"\\^';"),  // kept to plain characters
     .absolutePrefix = "A:", .accumulatorOperand = "@", .groupOpen = '[', .groupClose = ']',
     .lowByteOpen = "l(", .highByteOpen = "h(", .byteClose = ")",
     .reportPrefix = ";", .preprocessesComments = false,
     .keepsSkwAsBytes = true, .keepsWrappingBranchAsBytes = true},
}};

constexpr const Dialect& DialectOf(SyntaxMode syntax) { return dialects[static_cast<std::size_t>(syntax)]; }

}  // namespace listing
