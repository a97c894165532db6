/*
 * Checks the two halves of handling data that follows a JSR in the code. InlineRuleOf looks at the
 * called routine's instructions and tells how the data's end is marked; AfterInlineData applies
 * such a rule to the bytes behind a call and gives the address where code goes on. The halves are
 * tested apart: the first with routines as byte lists and expected rules, the second with given
 * rules over a few bytes at $3000.
 */
#include "trace/InlineData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace trace {
namespace {

constexpr uint16_t routine = 0x2000;

// Places the code at the fixed address and asks for its rule; bytes beyond the code are not set
// here.
InlineRule RuleOf(const std::vector<uint8_t>& code) {
  auto memory = std::make_unique<Memory>();
  for (std::size_t i = 0; i < code.size(); ++i) (*memory)[routine + i] = code[i];
  return InlineRuleOf(*memory, routine);
}

// PLA, STA $80, PLA, STA $81: the return address into a pointer.
const std::vector<uint8_t> pull = {0x68, 0x85, 0x80, 0x68, 0x85, 0x81};

// Puts the pull before the rest, so a case's own bytes begin at $2006 with the return address in
// $80 and $81. JSR pushes the address of its own last byte, low byte on top, so the first data
// byte lies at offset 1, which is why many cases start with LDY #1.
std::vector<uint8_t> Pulled(std::initializer_list<uint8_t> rest) {
  std::vector<uint8_t> code = pull;
  code.insert(code.end(), rest);
  return code;
}

// An empty rule means that the routine takes no inline data.
struct RuleCase {
  const char* what;
  std::vector<uint8_t> code;
  InlineRule rule;
};

TEST(InlineData, TheRoutinesCodeTellsWhereTheDataEnds) {
  // A byte read and later counted down or compared with Y is a length, whether it was kept in $82,
  // X or $0600; stored but not counted, it leaves the decision to the first branch. Two bytes read
  // into $82 and $83 and jumped through are an address, but $82 and $84 are no pair and fall back
  // to Zero. After TSX, $0101,X is the low byte of the return address, so each INC of it steps
  // over one data byte. The empty rules at the end are for routines that pull or use the stack for
  // other reasons.
  const RuleCase cases[] = {
      {"LDY #1, LDA ($80),Y, BEQ", Pulled({0xA0, 0x01, 0xB1, 0x80, 0xF0, 0x02, 0xC8, 0x60}), {InlineEnd::Zero}},
      {"LDA ($80),Y, BMI: the last byte has bit 7 set", Pulled({0xA0, 0x01, 0xB1, 0x80, 0x30, 0x02, 0xC8, 0x60}),
       {InlineEnd::Bit7}},
      {"PHP and PLP around the printing, then BPL",
       Pulled({0xA0, 0x00, 0xC8, 0xB1, 0x80, 0x08, 0x29, 0x7F, 0x20, 0x00, 0x30, 0x28, 0x10, 0xF5, 0x60}),
       {InlineEnd::Bit7}},
      {"CMP #$9B", Pulled({0xA0, 0x01, 0xB1, 0x80, 0xC9, 0x9B, 0xF0, 0x02, 0x60}), {InlineEnd::EndOfLine}},
      {"reads with no test, then adds 2 to the pointer",
       Pulled({0xA0, 0x01, 0xB1, 0x80, 0x18, 0xA5, 0x80, 0x69, 0x02, 0x60}), {InlineEnd::Count, 2}},
      {"TSX, LDA $0101,X, ADC #3", {0xBA, 0xBD, 0x01, 0x01, 0x18, 0x69, 0x03, 0x9D, 0x01, 0x01, 0x60},
       {InlineEnd::Count, 3}},
      {"pulls its return address into a pointer and reads nothing yet", Pulled({0x6C, 0x80, 0x00}), {InlineEnd::Zero}},
      {"LDA ($80),Y, STA $82, then DEC $82 / BNE: a length byte first",
       Pulled({0xA0, 0x01, 0xB1, 0x80, 0x85, 0x82, 0xC8, 0xB1, 0x80, 0xC6, 0x82, 0xD0, 0xF9, 0x60}),
       {InlineEnd::Length}},
      {"LDA ($80),Y, TAX, then DEX / BNE", Pulled({0xA0, 0x01, 0xB1, 0x80, 0xAA, 0xC8, 0xCA, 0xD0, 0xFC, 0x60}),
       {InlineEnd::Length}},
      {"LDA ($80),Y, STA $0600, then CPY $0600 / BNE",
       Pulled({0xA0, 0x01, 0xB1, 0x80, 0x8D, 0x00, 0x06, 0xC8, 0xCC, 0x00, 0x06, 0xD0, 0xFA, 0x60}),
       {InlineEnd::Length}},
      {"LDA ($80),Y, STA $82 with no count: the first branch tests the byte",
       Pulled({0xA0, 0x01, 0xB1, 0x80, 0x85, 0x82, 0xF0, 0x02, 0xC8, 0x60}), {InlineEnd::Zero}},
      {"two bytes read into $82 and $83, then JMP ($0082): a far call",
       Pulled({0xA0, 0x01, 0xB1, 0x80, 0x85, 0x82, 0xC8, 0xB1, 0x80, 0x85, 0x83, 0x6C, 0x82, 0x00}),
       {InlineEnd::Address}},
      {"two bytes read into $82 and $84: no vector",
       Pulled({0xA0, 0x01, 0xB1, 0x80, 0x85, 0x82, 0xC8, 0xB1, 0x80, 0x85, 0x84, 0x6C, 0x82, 0x00}),
       {InlineEnd::Zero}},
      {"TSX, INC $0101,X with its carry: steps over one byte",
       {0xBA, 0xFE, 0x01, 0x01, 0xD0, 0x03, 0xFE, 0x02, 0x01, 0x60}, {InlineEnd::Count, 1}},
      {"TSX, INC $0101,X twice: over two",
       {0xBA, 0xFE, 0x01, 0x01, 0xD0, 0x03, 0xFE, 0x02, 0x01, 0xFE, 0x01, 0x01, 0xD0, 0x03, 0xFE, 0x02, 0x01, 0x60},
       {InlineEnd::Count, 2}},
      {"the return address kept, two arguments pulled from under it",
       Pulled({0x68, 0x85, 0x82, 0x68, 0x18, 0x65, 0x82, 0xA5, 0x81, 0x48, 0xA5, 0x80, 0x48, 0x60}), {}},
      {"BASIC's USR: the count of arguments, then an argument",
       {0x68, 0x68, 0x85, 0xCB, 0x68, 0x85, 0xCC, 0xA0, 0x00, 0xB1, 0xCB, 0x60}, {}},
      {"PLA, PLA, RTS: a return to the caller's caller", {0x68, 0x68, 0x60}, {}},
      {"TSX for another reason", {0xBA, 0x8E, 0x00, 0x06, 0x60}, {}},
      {"an ordinary routine", {0xA9, 0x01, 0x60}, {}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RuleOf(c.code), c.rule);
  }
}

TEST(InlineData, TheDataRunsToItsEndWithTheEnd) {
  auto memory = std::make_unique<Memory>();
  const std::vector<uint8_t> bytes = {'H', 'I', 0x9B, 'A', 0xC1, 0x00};
  for (std::size_t i = 0; i < bytes.size(); ++i) (*memory)[0x3000 + i] = bytes[i];
  // With the empty rule there is no data, and code goes on at once.
  EXPECT_EQ(AfterInlineData(*memory, {}, 0x3000), 0x3000u);
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::Count, 4}, 0x3000), 0x3004u);
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::EndOfLine}, 0x3000), 0x3003u);
  // $9B has bit 7 set as well, so it ends this search at $3002. The search from $3003 passes 'A'
  // and ends with $C1 at $3004.
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::Bit7}, 0x3000), 0x3003u);
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::Bit7}, 0x3003), 0x3005u);
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::Zero}, 0x3000), 0x3006u);
  // 'H' counts 72 bytes after it; a far call's word is two.
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::Length}, 0x3000), 0x3049u);
  EXPECT_EQ(AfterInlineData(*memory, {InlineEnd::Address}, 0x3000), 0x3002u);
  // No end within 256 bytes, or before the end of memory: no way back.
  for (uint32_t at = 0x3006; at < 0x3106; ++at) (*memory)[at] = 'A';
  // Failure is any value from $10000 up, which no 16-bit address can equal, so a caller must
  // compare before narrowing the result.
  EXPECT_GE(AfterInlineData(*memory, {InlineEnd::Zero}, 0x3006), 0x10000u);
  (*memory)[0xFFFF] = 'A';
  EXPECT_GE(AfterInlineData(*memory, {InlineEnd::Zero}, 0xFFFF), 0x10000u);
  // 'A' is a length of 65, which would end the data at $10041.
  EXPECT_GE(AfterInlineData(*memory, {InlineEnd::Length}, 0xFFFF), 0x10000u);
  // Here the length byte itself lies outside memory, so the start must be checked before it is
  // read.
  EXPECT_GE(AfterInlineData(*memory, {InlineEnd::Length}, 0x10000), 0x10000u);
  // The word's second byte would lie at $10000.
  EXPECT_GE(AfterInlineData(*memory, {InlineEnd::Address}, 0xFFFF), 0x10000u);
}

}  // namespace
}  // namespace trace
