/*
 * Pins down, character for character, the text that 6502 machine code turns into in the plain
 * listing and in the two source syntaxes, XA and XASM. Most tests hand a table to ExpectListings,
 * which sends each range through Listing once for each syntax. Listing copies the bytes to an
 * array of exact size, derives the inclusive last address and also checks the returned next
 * address. Later tests call the disassembler directly, to append to a string or to list a range in
 * pieces under a size limit. The last two bypass the walk and check the operand text and the place
 * of a name within it.
 */
#include "listing/Disassembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/AtariSymbols.h"
#include "xex/AtariFacts.h"

namespace {

using ByteList = std::vector<uint8_t>;

// The range's bytes in an allocation of exactly their size, so that the address
// sanitizer catches any read beyond last.
std::unique_ptr<uint8_t[]> ExactCopy(const ByteList& bytes) {
  // A vector may own spare capacity behind its last element, where a stray read could pass
  // unnoticed. This array has none.
  auto copy = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

// The lines that are not empty.
std::size_t LinesWithText(std::string_view text) {
  std::size_t count = 0;
  // A line end counts only when the character before it is not itself a line end. In "A\n\nB\n"
  // the ends at 0-based positions 1 and 4 count and the one at 2 does not, which gives 2. Text
  // after the final line end is not counted.
  for (std::size_t at = 0; at < text.size(); ++at) count += text[at] == '\n' && at > 0 && text[at - 1] != '\n';
  return count;
}

// The last address is inclusive, so bytes must not be empty: an empty list would give first - 1.
// Three bytes at $FFFD give $FFFF, and a full 65,536 bytes at $0000 also give $FFFF, since the sum
// is made in size_t before the cast.
uint16_t Last(const ByteList& bytes, uint16_t first) { return static_cast<uint16_t>(first + bytes.size() - 1); }

std::string Listing(listing::SyntaxMode syntax, const ByteList& bytes, uint16_t first, uint32_t mask = 0) {
  const auto range = ExactCopy(bytes);
  std::string out;
  // The return value is the address after the range, compared in a type wider than 16 bits: a
  // range ending at $FFFF must return $10000, not 0. The expectation is not fatal, so the text is
  // still returned and compared by the caller.
  EXPECT_EQ(listing::Disassemble(out, syntax, mask, range.get(), first, Last(bytes, first)), first + bytes.size());
  return out;
}

// The counterpart of Listing for ranges shown purely as data. It takes no symbol mask, as no
// operand is ever formed.
std::string DataListing(listing::SyntaxMode syntax, const ByteList& bytes, uint16_t first) {
  const auto range = ExactCopy(bytes);
  std::string out;
  listing::DisassembleAsData(out, syntax, range.get(), first, Last(bytes, first));
  return out;
}

// One range, and its exact listing in each of the three syntaxes.
struct ListingCase {
  // Goes into the failure trace, because the table's rows share the same source lines in
  // ExpectListings.
  const char* what;
  ByteList bytes;
  // Address of bytes[0]. The end follows from the number of bytes, so a case must have at least
  // one.
  uint16_t first;
  // The symbol groups whose names may replace addresses. With 0 every operand stays numeric.
  uint32_t mask;
  // Compared exactly, so tabs, the blanks that pad the byte field and the final line end all
  // count.
  std::string plain;
  std::string xa;
  std::string xasm;
};

// Runs every case in all three syntaxes. The expectations do not stop the test, so one run shows
// whether a change broke a single syntax or all of them.
void ExpectListings(const std::vector<ListingCase>& cases) {
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Listing(listing::SyntaxMode::Plain, c.bytes, c.first, c.mask), c.plain);
    EXPECT_EQ(Listing(listing::SyntaxMode::Xa, c.bytes, c.first, c.mask), c.xa);
    EXPECT_EQ(Listing(listing::SyntaxMode::Xasm, c.bytes, c.first, c.mask), c.xasm);
  }
}

// The byte fields below are 18 characters: address, two blanks, four columns.
TEST(Disassemble, LineFormsOfTheThreeSyntaxes) {
  // The plain listing puts the byte field first. Source puts it last, behind a semicolon, so that
  // the assembler takes it for a comment. An instruction without operand keeps the tab after its
  // mnemonic in each syntax, which holds the following column in place.
  ExpectListings({
      {"LDA #$00", {0xA9, 0x00}, 0x2000, 0,
       "2000  A9 00       LDA\t#$00\n",
       "\t\tLDA\t#$00\t;2000  A9 00       \n",
       "\t\tLDA\t#$00\t;2000  A9 00       \n"},
      {"ASL A: XASM writes @, the others nothing, the tab stays", {0x0A}, 0x2000, 0,
       "2000  0A          ASL\t\n",
       "\t\tASL\t\t;2000  0A          \n",
       "\t\tASL\t@\t;2000  0A          \n"},
      {"three bytes fill three columns", {0x4C, 0x34, 0x12}, 0x2000, 0,
       "2000  4C 34 12    JMP\t$1234\n",
       "\t\tJMP\t$1234\t;2000  4C 34 12    \n",
       "\t\tJMP\t$1234\t;2000  4C 34 12    \n"},
      {"one-byte range, one-byte instruction", {0xEA}, 0x3000, 0,
       "3000  EA          NOP\t\n",
       "\t\tNOP\t\t;3000  EA          \n",
       "\t\tNOP\t\t;3000  EA          \n"},
  });
}

// Operand bytes are stored low byte first, so 34 12 is written $1234. Several cases chain
// instructions to show that each mode also advances the address by its own length: the second line
// follows at $2002 after two bytes and at $2003 after three.
TEST(Disassemble, OperandTextOfEveryMode) {
  ExpectListings({
      {"indirect", {0x6C, 0x34, 0x12}, 0x2000, 0,
       "2000  6C 34 12    JMP\t($1234)\n",
       "\t\tJMP\t($1234)\t;2000  6C 34 12    \n",
       "\t\tJMP\t($1234)\t;2000  6C 34 12    \n"},
      {"zero page, ,X and ,Y", {0xA5, 0x12, 0xB5, 0x12, 0xB6, 0x12}, 0x2000, 0,
       "2000  A5 12       LDA\t$12\n2002  B5 12       LDA\t$12,X\n2004  B6 12       LDX\t$12,Y\n",
       "\t\tLDA\t$12\t;2000  A5 12       \n\t\tLDA\t$12,X\t;2002  B5 12       \n"
       "\t\tLDX\t$12,Y\t;2004  B6 12       \n",
       "\t\tLDA\t$12\t;2000  A5 12       \n\t\tLDA\t$12,X\t;2002  B5 12       \n"
       "\t\tLDX\t$12,Y\t;2004  B6 12       \n"},
      {"absolute ,X and ,Y", {0xBD, 0x34, 0x12, 0xB9, 0x34, 0x12}, 0x2000, 0,
       "2000  BD 34 12    LDA\t$1234,X\n2003  B9 34 12    LDA\t$1234,Y\n",
       "\t\tLDA\t$1234,X\t;2000  BD 34 12    \n\t\tLDA\t$1234,Y\t;2003  B9 34 12    \n",
       "\t\tLDA\t$1234,X\t;2000  BD 34 12    \n\t\tLDA\t$1234,Y\t;2003  B9 34 12    \n"},
      {"(zp,X) and (zp),Y", {0xA1, 0x12, 0xB1, 0x12}, 0x2000, 0,
       "2000  A1 12       LDA\t($12,X)\n2002  B1 12       LDA\t($12),Y\n",
       "\t\tLDA\t($12,X)\t;2000  A1 12       \n\t\tLDA\t($12),Y\t;2002  B1 12       \n",
       "\t\tLDA\t($12,X)\t;2000  A1 12       \n\t\tLDA\t($12),Y\t;2002  B1 12       \n"},
  });
}

// An instruction whose operand would lie past last is not decoded; its remaining bytes share one
// data line. With last at $20FF, $AD at $20FE needs the bytes up to $2100, so AD 34 is listed as
// data, while A9 12 at the same address ends exactly on $20FF and stays whole. The plain listing
// marks the cut with !!! and leaves the operand empty, since the bytes already stand in its byte
// field.
TEST(Disassemble, CutInstructionEndsTheRangeAsData) {
  ExpectListings({
      {"one byte of LDA absolute", {0xAD}, 0x20FF, 0,
       "20FF  AD          !!!\t\n",
       "\t\t.BYT\t$AD\t;20FF  AD          \n",
       "\t\tDTA\t$AD\t;20FF  AD          \n"},
      {"two bytes of LDA absolute, after a whole instruction", {0xEA, 0xAD, 0x34}, 0x20FD, 0,
       "20FD  EA          NOP\t\n20FE  AD 34       !!!\t\n",
       "\t\tNOP\t\t;20FD  EA          \n\t\t.BYT\t$AD, $34\t;20FE  AD 34       \n",
       "\t\tNOP\t\t;20FD  EA          \n\t\tDTA\t$AD,$34\t;20FE  AD 34       \n"},
      {"one-byte range of a two-byte opcode", {0xA9}, 0x3000, 0,
       "3000  A9          !!!\t\n",
       "\t\t.BYT\t$A9\t;3000  A9          \n",
       "\t\tDTA\t$A9\t;3000  A9          \n"},
      {"an instruction ending on last is whole", {0xA9, 0x12}, 0x20FE, 0,
       "20FE  A9 12       LDA\t#$12\n",
       "\t\tLDA\t#$12\t;20FE  A9 12       \n",
       "\t\tLDA\t#$12\t;20FE  A9 12       \n"},
  });
}

TEST(Disassemble, UndefinedOpcodeTakesOneByte) {
  ExpectListings({
      {"$FF then NOP", {0xFF, 0xEA}, 0x2000, 0,
       "2000  FF          ???\t\n2001  EA          NOP\t\n",
       "\t\t.BYT\t$FF\t;2000  FF          \n\t\tNOP\t\t;2001  EA          \n",
       "\t\tDTA\t$FF\t;2000  FF          \n\t\tNOP\t\t;2001  EA          \n"},
      {"$89 is no immediate NOP here", {0x89, 0x12}, 0x2000, 0,
       "2000  89          ???\t\n2001  12          ???\t\n",
       "\t\t.BYT\t$89\t;2000  89          \n\t\t.BYT\t$12\t;2001  12          \n",
       "\t\tDTA\t$89\t;2000  89          \n\t\tDTA\t$12\t;2001  12          \n"},
  });
}

// $7C takes one operand byte here, so the NOP after it is found at $2002. Source writes both bytes
// on one data line, which keeps them together without relying on the assembler to know the
// mnemonic. When the operand byte is out of range, the cut rule applies as for any other
// instruction.
TEST(Disassemble, SkwIsAnInstructionInTheListingAndDataInSource) {
  ExpectListings({
      {"$7C $12 then NOP", {0x7C, 0x12, 0xEA}, 0x2000, 0,
       "2000  7C 12       SKW\t#$12\n2002  EA          NOP\t\n",
       "\t\t.BYT\t$7C, $12\t;2000  7C 12       \n\t\tNOP\t\t;2002  EA          \n",
       "\t\tDTA\t$7C,$12\t;2000  7C 12       \n\t\tNOP\t\t;2002  EA          \n"},
      {"$7C on the last byte is cut", {0xEA, 0x7C}, 0x2000, 0,
       "2000  EA          NOP\t\n2001  7C          !!!\t\n",
       "\t\tNOP\t\t;2000  EA          \n\t\t.BYT\t$7C\t;2001  7C          \n",
       "\t\tNOP\t\t;2000  EA          \n\t\tDTA\t$7C\t;2001  7C          \n"},
  });
}

// The empty line belongs to the instruction and not to the gap between two lines, so it appears
// even when nothing follows in the range.
TEST(Disassemble, RtsAndRtiAreFollowedByAnEmptyLine) {
  ExpectListings({
      {"RTS mid-range", {0x60, 0xEA}, 0x2000, 0,
       "2000  60          RTS\t\n\n2001  EA          NOP\t\n",
       "\t\tRTS\t\t;2000  60          \n\n\t\tNOP\t\t;2001  EA          \n",
       "\t\tRTS\t\t;2000  60          \n\n\t\tNOP\t\t;2001  EA          \n"},
      {"RTI ending the range", {0x40}, 0x2000, 0,
       "2000  40          RTI\t\n\n",
       "\t\tRTI\t\t;2000  40          \n\n",
       "\t\tRTI\t\t;2000  40          \n\n"},
  });
}

// XASM refuses a target across $FFFF/$0000, so its source keeps the bytes.
TEST(Disassemble, BranchTargetsWrapAroundTheAddressSpace) {
  // The target is the address plus 2 plus the signed offset, kept to 16 bits. At $FFF0 the offset
  // $7F gives $10071, written $0071; at $0000 the offset $80 is -128 and gives -126, written
  // $FF82. What decides on data for XASM is whether the sum leaves $0000 to $FFFF: $FFFD + 2 + 0
  // is $FFFF and stays a branch, $FFFE + 2 + 0 is $10000 and does not. The last case aims at
  // $E456, which a JSR would show as CIOV, yet a branch keeps the number.
  ExpectListings({
      {"BNE to itself", {0xD0, 0xFE}, 0x2010, 0,
       "2010  D0 FE       BNE\t$2010\n",
       "\t\tBNE\t$2010\t;2010  D0 FE       \n",
       "\t\tBNE\t$2010\t;2010  D0 FE       \n"},
      {"forward past $FFFF", {0x10, 0x7F}, 0xFFF0, 0,
       "FFF0  10 7F       BPL\t$0071\n",
       "\t\tBPL\t$0071\t;FFF0  10 7F       \n",
       "\t\tDTA\t$10,$7F\t;FFF0  10 7F       \n"},
      {"backward below $0000", {0xF0, 0x80}, 0x0000, 0,
       "0000  F0 80       BEQ\t$FF82\n",
       "\t\tBEQ\t$FF82\t;0000  F0 80       \n",
       "\t\tDTA\t$F0,$80\t;0000  F0 80       \n"},
      {"to $FFFF, the last target that does not wrap", {0x90, 0x00}, 0xFFFD, 0,
       "FFFD  90 00       BCC\t$FFFF\n",
       "\t\tBCC\t$FFFF\t;FFFD  90 00       \n",
       "\t\tBCC\t$FFFF\t;FFFD  90 00       \n"},
      {"to $0000 from $FFFE", {0xB0, 0x00}, 0xFFFE, 0,
       "FFFE  B0 00       BCS\t$0000\n",
       "\t\tBCS\t$0000\t;FFFE  B0 00       \n",
       "\t\tDTA\t$B0,$00\t;FFFE  B0 00       \n"},
      {"to $0000 from $0000, the first target that does not wrap", {0x50, 0xFE}, 0x0000, 0,
       "0000  50 FE       BVC\t$0000\n",
       "\t\tBVC\t$0000\t;0000  50 FE       \n",
       "\t\tBVC\t$0000\t;0000  50 FE       \n"},
      {"to $FFFF from $0000", {0x70, 0xFD}, 0x0000, 0,
       "0000  70 FD       BVS\t$FFFF\n",
       "\t\tBVS\t$FFFF\t;0000  70 FD       \n",
       "\t\tDTA\t$70,$FD\t;0000  70 FD       \n"},
      {"a target is never named", {0xD0, 0x7F}, 0xE3D5, listing::symAllGroups,
       "E3D5  D0 7F       BNE\t$E456\n",
       "\t\tBNE\t$E456\t;E3D5  D0 7F       \n",
       "\t\tBNE\t$E456\t;E3D5  D0 7F       \n"},
  });
}

// Given an address below $0100, an assembler may pick the two-byte zero page form, and everything
// after it would move down by one byte. The prefix, ! for XA and A: for XASM, prevents that. It
// depends on an absolute mode with a high byte of zero, and so also appears on LDA with ,Y, which
// has no zero page form. JMP (ind) goes without, as it has just one length, and so does $0100, the
// first address that cannot be shortened.
TEST(Disassemble, AbsoluteOperandInZeroPageKeepsItsLengthInSource) {
  ExpectListings({
      {"LDA $0080", {0xAD, 0x80, 0x00}, 0x2000, 0,
       "2000  AD 80 00    LDA\t$0080\n",
       "\t\tLDA\t!$0080\t;2000  AD 80 00    \n",
       "\t\tLDA\tA:$0080\t;2000  AD 80 00    \n"},
      {"LDA LOMEM with zero page high allowed", {0xAD, 0x80, 0x00}, 0x2000, listing::symZeroPageHigh,
       "2000  AD 80 00    LDA\tLOMEM\n",
       "\t\tLDA\t!LOMEM\t;2000  AD 80 00    \n",
       "\t\tLDA\tA:LOMEM\t;2000  AD 80 00    \n"},
      {",X and ,Y", {0x9D, 0x80, 0x00, 0xB9, 0xFF, 0x00}, 0x2000, 0,
       "2000  9D 80 00    STA\t$0080,X\n2003  B9 FF 00    LDA\t$00FF,Y\n",
       "\t\tSTA\t!$0080,X\t;2000  9D 80 00    \n\t\tLDA\t!$00FF,Y\t;2003  B9 FF 00    \n",
       "\t\tSTA\tA:$0080,X\t;2000  9D 80 00    \n\t\tLDA\tA:$00FF,Y\t;2003  B9 FF 00    \n"},
      {"no prefix for zero page form, JMP (ind) or high byte $01", {0xA5, 0x80, 0x6C, 0x80, 0x00, 0xAD, 0x00, 0x01},
       0x2000, 0,
       "2000  A5 80       LDA\t$80\n2002  6C 80 00    JMP\t($0080)\n2005  AD 00 01    LDA\t$0100\n",
       "\t\tLDA\t$80\t;2000  A5 80       \n\t\tJMP\t($0080)\t;2002  6C 80 00    \n"
       "\t\tLDA\t$0100\t;2005  AD 00 01    \n",
       "\t\tLDA\t$80\t;2000  A5 80       \n\t\tJMP\t($0080)\t;2002  6C 80 00    \n"
       "\t\tLDA\t$0100\t;2005  AD 00 01    \n"},
  });
}

// A name needs an operand that is an address and a group that the mask allows. Where a hardware
// address has one name for reading and another for writing, the instruction decides: STA to $D000
// gets HPOSP0, LDA gets M0PF, and INC, which both reads and writes, takes the reading name. An
// address inside a variable is written as name plus offset, and the index or parentheses go around
// the whole of it.
TEST(Disassemble, NamesReplaceAddressesOnlyInTheirGroup) {
  ExpectListings({
      {"immediate operands stay numeric", {0xA9, 0x80, 0xA9, 0x03}, 0x2000, listing::symAllGroups,
       "2000  A9 80       LDA\t#$80\n2002  A9 03       LDA\t#$03\n",
       "\t\tLDA\t#$80\t;2000  A9 80       \n\t\tLDA\t#$03\t;2002  A9 03       \n",
       "\t\tLDA\t#$80\t;2000  A9 80       \n\t\tLDA\t#$03\t;2002  A9 03       \n"},
      {"LDA reads M0PF, STA writes HPOSP0, INC reads", {0xAD, 0x00, 0xD0, 0x8D, 0x00, 0xD0, 0xEE, 0x00, 0xD0},
       0x2000, listing::symHardwareChips,
       "2000  AD 00 D0    LDA\tM0PF\n2003  8D 00 D0    STA\tHPOSP0\n2006  EE 00 D0    INC\tM0PF\n",
       "\t\tLDA\tM0PF\t;2000  AD 00 D0    \n\t\tSTA\tHPOSP0\t;2003  8D 00 D0    \n"
       "\t\tINC\tM0PF\t;2006  EE 00 D0    \n",
       "\t\tLDA\tM0PF\t;2000  AD 00 D0    \n\t\tSTA\tHPOSP0\t;2003  8D 00 D0    \n"
       "\t\tINC\tM0PF\t;2006  EE 00 D0    \n"},
      {"a single name serves the store too", {0x8D, 0x15, 0xD0}, 0x2000, listing::symHardwareChips,
       "2000  8D 15 D0    STA\tCOLPM3\n",
       "\t\tSTA\tCOLPM3\t;2000  8D 15 D0    \n",
       "\t\tSTA\tCOLPM3\t;2000  8D 15 D0    \n"},
      {"hardware group not allowed", {0x8D, 0x00, 0xD0}, 0x2000, listing::symDefaultGroups & ~listing::symHardwareChips,
       "2000  8D 00 D0    STA\t$D000\n",
       "\t\tSTA\t$D000\t;2000  8D 00 D0    \n",
       "\t\tSTA\t$D000\t;2000  8D 00 D0    \n"},
      {"zero page high outside the default groups", {0xA5, 0x80}, 0x2000, listing::symDefaultGroups,
       "2000  A5 80       LDA\t$80\n",
       "\t\tLDA\t$80\t;2000  A5 80       \n",
       "\t\tLDA\t$80\t;2000  A5 80       \n"},
      {"names in every addressing form", {0x20, 0x56, 0xE4, 0x6C, 0x56, 0xE4, 0xB5, 0x03, 0xB1, 0x03},
       0x2000, listing::symDefaultGroups,
       "2000  20 56 E4    JSR\tCIOV\n2003  6C 56 E4    JMP\t(CIOV)\n2006  B5 03       LDA\tCASINI+1,X\n"
       "2008  B1 03       LDA\t(CASINI+1),Y\n",
       "\t\tJSR\tCIOV\t;2000  20 56 E4    \n\t\tJMP\t(CIOV)\t;2003  6C 56 E4    \n"
       "\t\tLDA\tCASINI+1,X\t;2006  B5 03       \n\t\tLDA\t(CASINI+1),Y\t;2008  B1 03       \n",
       "\t\tJSR\tCIOV\t;2000  20 56 E4    \n\t\tJMP\t(CIOV)\t;2003  6C 56 E4    \n"
       "\t\tLDA\tCASINI+1,X\t;2006  B5 03       \n\t\tLDA\t(CASINI+1),Y\t;2008  B1 03       \n"},
  });
}

// The plain listing writes the offset as a bare hexadecimal digit. From $02AC being TABMAP+9 the
// name starts at $02A3, so $02AD is TABMAP+A. An assembler would not read that A as a number,
// hence the $ in source. The digits up to 9 mean the same in decimal and need none.
TEST(Disassemble, LetterOffsetOfANameIsHexadecimalInSource) {
  ExpectListings({
      {"TABMAP+A", {0xAD, 0xAD, 0x02, 0x9D, 0xAD, 0x02}, 0x2000, listing::symOsVariables,
       "2000  AD AD 02    LDA\tTABMAP+A\n2003  9D AD 02    STA\tTABMAP+A,X\n",
       "\t\tLDA\tTABMAP+$A\t;2000  AD AD 02    \n\t\tSTA\tTABMAP+$A,X\t;2003  9D AD 02    \n",
       "\t\tLDA\tTABMAP+$A\t;2000  AD AD 02    \n\t\tSTA\tTABMAP+$A,X\t;2003  9D AD 02    \n"},
      {"a digit offset stays as it is", {0xAD, 0xAC, 0x02}, 0x2000, listing::symOsVariables,
       "2000  AD AC 02    LDA\tTABMAP+9\n",
       "\t\tLDA\tTABMAP+9\t;2000  AD AC 02    \n",
       "\t\tLDA\tTABMAP+9\t;2000  AD AC 02    \n"},
  });
}

// A 16-bit address would step from $FFFF to $0000 and start over. The JSR at $FFFE needs a byte at
// $10000, so it counts as cut instead of taking its high byte from the start of memory.
TEST(Disassemble, RangeEndingAtFFFFStopsThere) {
  ExpectListings({
      {"NOP then JSR cut at $FFFF", {0xEA, 0x20, 0x34}, 0xFFFD, 0,
       "FFFD  EA          NOP\t\nFFFE  20 34       !!!\t\n",
       "\t\tNOP\t\t;FFFD  EA          \n\t\t.BYT\t$20, $34\t;FFFE  20 34       \n",
       "\t\tNOP\t\t;FFFD  EA          \n\t\tDTA\t$20,$34\t;FFFE  20 34       \n"},
      {"an instruction ending on $FFFF", {0x8D, 0x34, 0x12}, 0xFFFD, 0,
       "FFFD  8D 34 12    STA\t$1234\n",
       "\t\tSTA\t$1234\t;FFFD  8D 34 12    \n",
       "\t\tSTA\t$1234\t;FFFD  8D 34 12    \n"},
      {"the one byte $FFFF", {0x60}, 0xFFFF, 0,
       "FFFF  60          RTS\t\n\n",
       "\t\tRTS\t\t;FFFF  60          \n\n",
       "\t\tRTS\t\t;FFFF  60          \n\n"},
  });
}

TEST(Disassemble, WholeAddressSpaceIsWalkedOnce) {
  // One-byte instructions make a line for each address, so a skipped or repeated address changes
  // the size of the text.
  ByteList image(xex::addressSpaceSize, 0xEA);
  // The last instruction lacks its operand: the walk must not look past $FFFF.
  image[0xFFFF] = 0xAD;
  const std::string plain = Listing(listing::SyntaxMode::Plain, image, 0x0000);
  const std::string nop = "  EA          NOP\t\n";  // a line after its four address digits
  const std::string cut = "FFFF  AD          !!!\t\n";
  // Each NOP line has 4 + 19 = 23 characters and so has the cut line, which makes 65,536 * 23 =
  // 1,507,328. Together with the checks of both ends this stands in for comparing the whole text.
  EXPECT_EQ(plain.size(), (xex::addressSpaceSize - 1) * (4 + nop.size()) + cut.size());
  EXPECT_TRUE(plain.starts_with("0000" + nop + "0001" + nop));
  EXPECT_TRUE(plain.ends_with("FFFE" + nop + cut));

  const std::string xasm = Listing(listing::SyntaxMode::Xasm, image, 0x0000);
  EXPECT_TRUE(xasm.starts_with("\t\tNOP\t\t;0000  EA          \n"));
  EXPECT_TRUE(xasm.ends_with("\t\tNOP\t\t;FFFE  EA          \n\t\tDTA\t$AD\t;FFFF  AD          \n"));
}

TEST(DisassembleAsData, EveryByteIsOneDataLine) {
  // Decoded as code, these bytes would be an RTS with an empty line after it, a two-byte SKW and a
  // three-byte LDA. As data none of that may happen: no empty line, no joined bytes and no cut
  // mark.
  const ByteList registers = {0x60, 0x7C, 0xAD};
  EXPECT_EQ(DataListing(listing::SyntaxMode::Xa, registers, 0xD000),
            "\t\t.BYT\t$60\t;D000  60          \n"
            "\t\t.BYT\t$7C\t;D001  7C          \n"
            "\t\t.BYT\t$AD\t;D002  AD          \n");
  EXPECT_EQ(DataListing(listing::SyntaxMode::Xasm, registers, 0xD000),
            "\t\tDTA\t$60\t;D000  60          \n"
            "\t\tDTA\t$7C\t;D001  7C          \n"
            "\t\tDTA\t$AD\t;D002  AD          \n");
  // The plain syntax has no output here at all, not even the addresses.
  EXPECT_EQ(DataListing(listing::SyntaxMode::Plain, registers, 0xD000), "");
}

TEST(DisassembleAsData, RangeEndingAtFFFFStopsThere) {
  EXPECT_EQ(DataListing(listing::SyntaxMode::Xasm, {0x01, 0x02}, 0xFFFE),
            "\t\tDTA\t$01\t;FFFE  01          \n\t\tDTA\t$02\t;FFFF  02          \n");
  const std::string whole = DataListing(listing::SyntaxMode::Xa, ByteList(xex::addressSpaceSize, 0x00), 0x0000);
  const std::string line = "\t\t.BYT\t$00\t;0000  00          \n";
  // Every line has the same length whatever its address, so the product proves that there is one
  // line for each of the 65,536 bytes.
  EXPECT_EQ(whole.size(), xex::addressSpaceSize * line.size());
  EXPECT_TRUE(whole.starts_with(line));
  EXPECT_TRUE(whole.ends_with("\t\t.BYT\t$00\t;FFFF  00          \n"));
}

// Both functions add to the end of the string and leave earlier text alone, which lets a caller
// build one listing out of code and data ranges in turn.
TEST(Disassemble, AppendsToTheText) {
  const ByteList bytes = {0xEA};
  std::string out = "before\n";
  listing::Disassemble(out, listing::SyntaxMode::Plain, 0, bytes.data(), 0x2000, 0x2000);
  EXPECT_EQ(out, "before\n2000  EA          NOP\t\n");
  listing::DisassembleAsData(out, listing::SyntaxMode::Xasm, bytes.data(), 0x2000, 0x2000);
  EXPECT_EQ(out, "before\n2000  EA          NOP\t\n\t\tDTA\t$EA\t;2000  EA          \n");
}

// Listed a piece at a time, each piece from where the one before stopped, a
// range gives the lines of one call: no instruction cut at a piece's end, and
// the empty line after RTS with its line. A piece stops at the first line end
// at or past the limit.
TEST(Disassemble, PiecesMakeTheWholeListing) {
  ByteList bytes(0x1000);
  uint32_t seed = 1;
  for (uint8_t& byte : bytes) {
    // Unsigned arithmetic wraps, so the sequence is the same on each run and platform and a
    // failure can be repeated.
    seed = seed * 1103515245 + 12345;
    // The upper bits are used because the low bits of such a generator repeat after very few
    // steps.
    byte = static_cast<uint8_t>(seed >> 16);
  }
  // Overwrites every 37th byte, 111 of the 4096, so that many pieces get the chance to end on an
  // RTS and its empty line. Some of these bytes will be read as operands of the instruction before
  // them.
  for (std::size_t at = 0; at < bytes.size(); at += 37) bytes[at] = cpu::opcodeRts;
  const auto range = ExactCopy(bytes);
  // $F000 + $1000 - 1 is $FFFF, so the last piece also meets the end of the address space.
  const uint16_t first = 0xF000;
  for (const listing::SyntaxMode syntax :
       {listing::SyntaxMode::Plain, listing::SyntaxMode::Xa, listing::SyntaxMode::Xasm}) {
    const std::string whole = Listing(syntax, bytes, first, listing::symAllGroups);
    // A limit of 1 stops after each line, 100 after a few lines and 5000 after many.
    for (const std::size_t limit : {std::size_t{1}, std::size_t{100}, std::size_t{5000}}) {
      SCOPED_TRACE(testing::Message() << "syntax " << static_cast<int>(syntax) << ", limit " << limit);
      std::string pieces;
      std::size_t calls = 0;
      // The address is 32 bits wide because the loop ends on $10000; in 16 bits it would wrap to 0
      // and go on.
      for (uint32_t at = first; at <= 0xFFFF; ++calls) {
        std::string piece;
        // The pointer must move along with the address: the function expects the byte at the first
        // address it is given, not the start of the whole range.
        const uint32_t next = listing::Disassemble(piece, syntax, listing::symAllGroups, range.get() + (at - first),
                                          static_cast<uint16_t>(at), 0xFFFF, limit);
        // Fatal on purpose, since a call that makes no progress would repeat this loop forever.
        ASSERT_GT(next, at);
        // A piece that stops before the end of the range may do so only because it reached the
        // limit. The final piece can be shorter.
        if (next <= 0xFFFF) {
          EXPECT_GE(piece.size(), limit);
        }
        EXPECT_TRUE(piece.ends_with('\n'));
        pieces += piece;
        at = next;
      }
      EXPECT_EQ(pieces, whole);
      // Each call then ends with its first line. An empty line never takes a call of its own, so
      // the calls match the lines with text and not the line ends.
      if (limit == 1) {
        EXPECT_EQ(calls, LinesWithText(whole)) << "one line a call";
      }
    }
  }
}

// Operand texts straight from FormatOperand, for what the walk cannot reach.
TEST(FormatOperand, WritesTheTextAndReturnsItsLength) {
  // The operand bytes and the name are passed as given and need not agree. The implied case
  // carries two operand bytes that must leave no trace, and the last case has 26 letters, of which
  // the first 16 remain inside the parentheses.
  const struct {
    const char* what;
    listing::SyntaxMode syntax;
    cpu::AddrMode mode;
    // Operand bytes after the opcode, except for DataBytes, where the opcode itself is the first
    // of the bytes counted: with 2, $AD and $34 are written.
    int count;
    uint8_t opcode, byte1, byte2;
    // Null stands for no name, and the operand is then written as a number.
    const char* name;
    std::string_view expected;
  } cases[] = {
      {"implied", listing::SyntaxMode::Xasm, cpu::AddrMode::Implied, 0, 0xEA, 0x12, 0x34, nullptr, ""},
      {"accumulator, plain", listing::SyntaxMode::Plain, cpu::AddrMode::Accumulator, 0, 0x0A, 0, 0, nullptr, ""},
      {"accumulator, XASM", listing::SyntaxMode::Xasm, cpu::AddrMode::Accumulator, 0, 0x0A, 0, 0, nullptr, "@"},
      {"one data byte", listing::SyntaxMode::Xa, cpu::AddrMode::DataBytes, 1, 0xAD, 0x34, 0, nullptr, "$AD"},
      {"two data bytes, plain", listing::SyntaxMode::Plain, cpu::AddrMode::DataBytes, 2, 0xAD, 0x34, 0, nullptr,
       "$AD, $34"},
      {"two data bytes, XA", listing::SyntaxMode::Xa, cpu::AddrMode::DataBytes, 2, 0xAD, 0x34, 0, nullptr, "$AD, $34"},
      {"two data bytes, XASM", listing::SyntaxMode::Xasm, cpu::AddrMode::DataBytes, 2, 0xAD, 0x34, 0, nullptr,
       "$AD,$34"},
      {"immediate ignores a name", listing::SyntaxMode::Plain, cpu::AddrMode::Immediate, 1, 0xA9, 0x03, 0, "CASINI+1",
       "#$03"},
      {"letter offset, plain", listing::SyntaxMode::Plain, cpu::AddrMode::Absolute, 2, 0xAD, 0xB1, 0x02, "TABMAP+E",
       "TABMAP+E"},
      {"letter offset, XA", listing::SyntaxMode::Xa, cpu::AddrMode::Absolute, 2, 0xAD, 0xB1, 0x02, "TABMAP+E",
       "TABMAP+$E"},
      {"letter offset, indexed, XASM", listing::SyntaxMode::Xasm, cpu::AddrMode::ZeroPageX, 1, 0xB5, 0xAE, 0,
       "TABMAP+B", "TABMAP+$B,X"},
      {"a name after the absolute prefix", listing::SyntaxMode::Xasm, cpu::AddrMode::AbsoluteY, 2, 0xB9, 0x0B, 0x00,
       "DOSVEC+1", "A:DOSVEC+1,Y"},
      {"a name longer than the limit is cut", listing::SyntaxMode::Plain, cpu::AddrMode::IndirectY, 1, 0xB1, 0x12, 0,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "(ABCDEFGHIJKLMNOP),Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<char, listing::operandTextSize> out;
    // Filler that no expected text contains, so that a returned length beyond the text written
    // would show up in the comparison.
    out.fill('#');
    const int length = listing::FormatOperand(listing::DialectOf(c.syntax), out, c.mode, c.count, c.opcode, c.byte1,
                                              c.byte2, c.name, 0x2000);
    // Must hold before the cast below, which would turn a negative length into a huge one.
    ASSERT_GE(length, 0);
    EXPECT_EQ(std::string_view(out.data(), static_cast<std::size_t>(length)), c.expected);
  }
}

// The name stands where OperandNameAt says, in every mode that names an
// address, each syntax and each prefix: the operand text less it is the text
// with an empty name.
TEST(OperandNameAt, FindsTheNameInTheOperandText) {
  // Immediate, relative and implied operands are absent because they never show a name.
  const cpu::AddrMode modes[] = {cpu::AddrMode::ZeroPage, cpu::AddrMode::ZeroPageX, cpu::AddrMode::ZeroPageY,
                                 cpu::AddrMode::Absolute, cpu::AddrMode::AbsoluteX, cpu::AddrMode::AbsoluteY,
                                 cpu::AddrMode::Indirect, cpu::AddrMode::IndirectX, cpu::AddrMode::IndirectY};
  const struct {
    const char* name;
    std::string_view plain;   // as the plain listing writes it
    std::string_view source;  // and as source does
  } names[] = {
      {"L2000", "L2000", "L2000"},
      {"TABMAP+E", "TABMAP+E", "TABMAP+$E"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
  };
  for (const listing::SyntaxMode syntax :
       {listing::SyntaxMode::Plain, listing::SyntaxMode::Xa, listing::SyntaxMode::Xasm}) {
    const listing::Dialect& dialect = listing::DialectOf(syntax);
    for (const cpu::AddrMode mode : modes) {
      // A high byte of zero brings the absolute prefix in source and moves the name to the right,
      // while $20 does not. For XASM the name L2000 starts at 2 in "A:L2000" and at 0 without the
      // prefix. In the zero page modes the byte must make no difference.
      for (const uint8_t byte2 : {uint8_t{0x00}, uint8_t{0x20}}) {
        for (const auto& name : names) {
          SCOPED_TRACE(testing::Message() << "syntax " << static_cast<int>(syntax) << ", mode "
                                          << static_cast<int>(mode) << ", high byte " << int{byte2} << ", " << name.name);
          const int count = cpu::OperandByteCount(mode);
          std::array<char, listing::operandTextSize> named{};
          std::array<char, listing::operandTextSize> empty{};
          // The opcode stays $AD whatever the mode is, since the mode alone selects the form
          // tested here.
          const auto length = static_cast<std::size_t>(
              listing::FormatOperand(dialect, named, mode, count, 0xAD, 0x34, byte2, name.name, 0x2000));
          const auto emptyLength = static_cast<std::size_t>(
              listing::FormatOperand(dialect, empty, mode, count, 0xAD, 0x34, byte2, "", 0x2000));
          const listing::OperandNamePlace place = listing::OperandNameAt(dialect, mode, byte2, name.name);
          // Fatal, because substr throws when its start lies beyond the text. It also keeps the
          // place from reaching past the operand.
          ASSERT_LE(place.at + place.length, length);
          const std::string_view text(named.data(), length);
          // The length must be that of the name as written, not as passed in: TABMAP+E takes 9
          // characters in source because of the added $, and 26 letters shrink to 16.
          EXPECT_EQ(text.substr(place.at, place.length), dialect.isSource ? name.source : name.plain);
          // What remains is only the punctuation around the name; "(L2000),Y" leaves "(),Y". A
          // place off by one character would leave part of the name or lose a parenthesis.
          std::string without(text.substr(0, place.at));
          without += text.substr(place.at + place.length);
          EXPECT_EQ(without, std::string_view(empty.data(), emptyLength));
        }
      }
    }
  }
}

}  // namespace
