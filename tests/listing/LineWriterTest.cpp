/*
 * Checks the text that LineWriter builds for single lines and for long runs of them, and the
 * helpers that supply data bytes and operand names. A Line describes one call to the writer; Write
 * replays a list of them on a fresh writer and returns the string after that writer has ended. The
 * order matters, because the string is compared only when its writer is gone. Other tests drive
 * writers directly, to see them nested, growing far beyond their first room, or reaching a size
 * limit.
 */
#include "listing/LineWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cpu/OpcodeTable.h"
#include "listing/LineText.h"
#include "listing/AtariSymbols.h"
#include "listing/Dialect.h"
#include "listing/Syntax.h"
#include "text/Hex.h"

namespace {

using ByteList = std::vector<uint8_t>;
using listing::LineWriter;

// What a line says after its mnemonic or directive, written by the caller.
std::function<char*(char*)> Says(std::string text) {
  // The lambda keeps its own copy of the text, as the parameter is gone by the time the writer
  // calls it.
  return [text](char* at) { return linetext::Put(at, text); };
}

// Selects the writer's method in Write, and with it which fields of a Line are used.
enum class Kind { Instruction, Data, Equate, Comment, EndInstruction };

struct Line {
  Kind kind;
  std::string label;  // for an equate its name
  uint16_t address;   // for an equate the distance
  // For EndInstruction the first element is the opcode, so the list must not be empty there.
  ByteList bytes;
  std::string word;   // mnemonic, directive, or the equate's base
  // The operand or data text, or the whole text of a comment.
  std::string says;
};

// The string holds just the text once the writer is gone.
std::string Write(listing::SyntaxMode syntax, const std::vector<Line>& lines, std::string out = {}) {
  {
    // The inner braces end the writer before out is returned. Returning from inside them would
    // take the string while the writer still held it.
    LineWriter writer(out, syntax, 1, listing::noSizeLimit);
    for (const Line& line : lines) {
      switch (line.kind) {
        case Kind::Instruction:
          writer.Instruction(line.label, line.address, line.bytes, line.word.c_str(), Says(line.says));
          break;
        case Kind::Data: writer.Data(line.label, line.address, line.bytes, line.word, Says(line.says)); break;
        // The fields change their meaning here: word is the base label and address the distance
        // added to it.
        case Kind::Equate: writer.Equate(line.label, line.word, line.address); break;
        case Kind::Comment: writer.Comment(line.says); break;
        case Kind::EndInstruction: writer.EndInstruction(line.bytes[0]); break;
      }
    }
  }
  return out;
}

struct LineCase {
  const char* what;
  Line line;
  std::string plain;
  std::string xa;
  std::string xasm;
};

// The field is the address, two blanks and a column of three characters a
// byte: four columns for instructions and for data in source, eight for data
// in the plain listing, and more when the bytes need them.
TEST(LineWriter, EachFormOfLineInEachSyntax) {
  // Plain data lines start their text after 4 + 2 + 8 * 3 = 30 characters and one more blank,
  // whether they show one byte or eight; a ninth byte pushes the text three further. In source, a
  // label of 7 characters needs two tabs to reach column 16, while one of 8 gets there with one.
  // The directive is written just as the caller passes it and is left out of the plain listing,
  // which also drops blanks at the end of a data line. Equates count in decimal: $2020 + 42 is
  // $204A.
  const std::vector<LineCase> cases = {
      {"an instruction of one byte, with nothing after its mnemonic",
       {Kind::Instruction, "", 0x2000, {0xEA}, "NOP", ""},
       "2000  EA          NOP\t\n",
       "\t\tNOP\t\t;2000  EA          \n",
       "\t\tNOP\t\t;2000  EA          \n"},
      {"an instruction of three bytes fills three columns",
       {Kind::Instruction, "", 0xFFFD, {0x4C, 0x34, 0x12}, "JMP", "$1234"},
       "FFFD  4C 34 12    JMP\t$1234\n",
       "\t\tJMP\t$1234\t;FFFD  4C 34 12    \n",
       "\t\tJMP\t$1234\t;FFFD  4C 34 12    \n"},
      {"a label: a line of its own, or the first field of source",
       {Kind::Instruction, "L201E", 0x201E, {0x4C, 0x1E, 0x20}, "JMP", "L201E"},
       "L201E:\n201E  4C 1E 20    JMP\tL201E\n",
       "L201E\t\tJMP\tL201E\t;201E  4C 1E 20    \n",
       "L201E\t\tJMP\tL201E\t;201E  4C 1E 20    \n"},
      {"a label of eight characters takes one tab",
       {Kind::Instruction, "MESSAGE1", 0x2000, {0xA9, 0x00}, "LDA", "#$00"},
       "MESSAGE1:\n2000  A9 00       LDA\t#$00\n",
       "MESSAGE1\tLDA\t#$00\t;2000  A9 00       \n",
       "MESSAGE1\tLDA\t#$00\t;2000  A9 00       \n"},
      {"a label of seven characters takes two",
       {Kind::Instruction, "MESSAGE", 0x2000, {0xA9, 0x00}, "LDA", "#$00"},
       "MESSAGE:\n2000  A9 00       LDA\t#$00\n",
       "MESSAGE\t\tLDA\t#$00\t;2000  A9 00       \n",
       "MESSAGE\t\tLDA\t#$00\t;2000  A9 00       \n"},
      {"data of eight bytes: the plain listing's text after its eight columns",
       {Kind::Data, "", 0x2021, {0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x2C, 0x20, 0x41}, ".BYT", "\"HELLO, A\""},
       "2021  48 45 4C 4C 4F 2C 20 41  \"HELLO, A\"\n",
       "\t\t.BYT\t\"HELLO, A\"\t;2021  48 45 4C 4C 4F 2C 20 41 \n",
       "\t\t.BYT\t\"HELLO, A\"\t;2021  48 45 4C 4C 4F 2C 20 41 \n"},
      {"data of four bytes keeps the text in its column",
       {Kind::Data, "", 0x2029, {0x54, 0x41, 0x52, 0x49}, "DTA", "c'TARI'"},
       "2029  54 41 52 49              c'TARI'\n",
       "\t\tDTA\tc'TARI'\t;2029  54 41 52 49 \n",
       "\t\tDTA\tc'TARI'\t;2029  54 41 52 49 \n"},
      {"data with nothing to say: the plain line ends after its last byte",
       {Kind::Data, "L202D", 0x202D, {0x9B}, ".BYT", ""},
       "L202D:\n202D  9B\n",
       "L202D\t\t.BYT\t\t;202D  9B          \n",
       "L202D\t\t.BYT\t\t;202D  9B          \n"},
      {"blanks that the caller ends the plain line with go too",
       {Kind::Data, "", 0x3000, {0x20}, ".BYT", "\" \"  "},
       "3000  20                       \" \"\n",
       "\t\t.BYT\t\" \"  \t;3000  20          \n",
       "\t\t.BYT\t\" \"  \t;3000  20          \n"},
      {"more bytes than columns widen the field",
       {Kind::Data, "", 0x4000, {1, 2, 3, 4, 5, 6, 7, 8, 9}, ".BYT", "X"},
       "4000  01 02 03 04 05 06 07 08 09  X\n",
       "\t\t.BYT\tX\t;4000  01 02 03 04 05 06 07 08 09 \n",
       "\t\t.BYT\tX\t;4000  01 02 03 04 05 06 07 08 09 \n"},
      {"a label inside a line",
       {Kind::Equate, "L2003", 1, {}, "L2002", ""},
       "L2003 = L2002+1\n",
       "L2003\t=\tL2002+1\n",
       "L2003\tEQU\tL2002+1\n"},
      {"a label far into a text line: the distance in decimal",
       {Kind::Equate, "L204A", 42, {}, "L2020", ""},
       "L204A = L2020+42\n",
       "L204A\t=\tL2020+42\n",
       "L204A\tEQU\tL2020+42\n"},
      {"and a comment of any length on a line of its own",
       {Kind::Comment, "", 0, {}, "", std::string(300, 'c')},
       "; " + std::string(300, 'c') + "\n",
       "; " + std::string(300, 'c') + "\n",
       "; " + std::string(300, 'c') + "\n"},
      {"RTS ends a routine", {Kind::EndInstruction, "", 0, {cpu::opcodeRts}, "", ""}, "\n", "\n", "\n"},
      {"RTI ends a routine", {Kind::EndInstruction, "", 0, {cpu::opcodeRti}, "", ""}, "\n", "\n", "\n"},
      {"JMP does not", {Kind::EndInstruction, "", 0, {0x4C}, "", ""}, "", "", ""},
  };
  // Each line gets a writer of its own, so no case depends on what another one wrote.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Write(listing::SyntaxMode::Plain, {c.line}), c.plain);
    EXPECT_EQ(Write(listing::SyntaxMode::Xa, {c.line}), c.xa);
    EXPECT_EQ(Write(listing::SyntaxMode::Xasm, {c.line}), c.xasm);
  }
}

TEST(LineWriter, AppendsAfterWhatTheStringHolds) {
  const Line nop{Kind::Instruction, "", 0x2000, {0xEA}, "NOP", ""};
  EXPECT_EQ(Write(listing::SyntaxMode::Plain, {nop}, "before\n"), "before\n2000  EA          NOP\t\n");
  // A writer that is given no lines must hand the string back unchanged, without any spare room
  // left at its end.
  EXPECT_EQ(Write(listing::SyntaxMode::Plain, {}, "before\n"), "before\n");
}

// Far more lines than the first room holds: the string grows under them, and
// the text ends with the last line.
TEST(LineWriter, GrowsForAnyNumberOfLines) {
  std::vector<Line> lines;
  std::string expected;
  // The counter is 32 bits wide so that it can reach $10000 and end the loop after 32,768 lines;
  // the cast below fits because the body sees $FFFE at most.
  for (uint32_t address = 0; address < 0x10000; address += 2) {
    // Addresses are even, so this labels every third line. The mix varies the line lengths, which
    // shifts the point where the room runs out. The label has 8 characters and therefore takes a
    // single tab in the expected text.
    const std::string label = address % 3 == 0 ? "LONGNAME" : "";
    lines.push_back({Kind::Data, label, static_cast<uint16_t>(address), {0x01, 0x02}, ".BYT", "$01, $02"});
    expected += label + (label.empty() ? "\t\t" : "\t") + ".BYT\t$01, $02\t;" +
                text::Hex(address, 4) + "  01 02       \n";
  }
  EXPECT_EQ(Write(listing::SyntaxMode::Xa, lines), expected);
}

// The room of the lines is the thread's, kept from one writer to the next:
// a writer made while another holds it writes into a room of its own, and
// each string gets its own lines, whatever the order the writers end in. A
// comment longer than the room still goes whole.
TEST(LineWriter, WritersOneAfterAnotherAndOneInsideAnother) {
  const Line nop{Kind::Instruction, "", 0x2000, {0xEA}, "NOP", ""};
  const std::string nopLine = "2000  EA          NOP\t\n";
  // Repeated so that the later runs use the room that the earlier writers left behind; text left
  // over from them would show up here.
  for (int run = 0; run < 3; ++run) EXPECT_EQ(Write(listing::SyntaxMode::Plain, {nop}, "run\n"), "run\n" + nopLine);

  std::string outer = "outer\n";
  std::string inner = "inner\n";
  {
    LineWriter first(outer, listing::SyntaxMode::Plain, 1, listing::noSizeLimit);
    first.Instruction({}, 0x2000, ByteList{0xEA}, "NOP", Says(""));
    {
      LineWriter second(inner, listing::SyntaxMode::Plain, 1, listing::noSizeLimit);
      // The inner writer outgrows its room while the outer one still has a line waiting in its
      // own.
      second.Comment(std::string(100'000, 'c'));
      // Writes through the outer writer while the inner one is open, to show that the two rooms do
      // not mix.
      first.Instruction({}, 0x2000, ByteList{0xEA}, "NOP", Says(""));
    }
    // May be compared here because the second writer has just ended, whereas outer has to wait
    // until the first is gone.
    EXPECT_EQ(inner, "inner\n; " + std::string(100'000, 'c') + "\n");
    // A third writer starts and ends while the first is still open, after an inner writer has
    // already come and gone.
    EXPECT_EQ(Write(listing::SyntaxMode::Plain, {nop}), nopLine);
  }
  EXPECT_EQ(outer, "outer\n" + nopLine + nopLine);
  EXPECT_EQ(Write(listing::SyntaxMode::Plain, {nop}), nopLine);
}

TEST(LineWriter, IsFullOnceTheStringReachesTheLimit) {
  std::string out = "12345";
  // The limit of 30 applies to the whole string, including the five characters it held before the
  // writer was made.
  LineWriter writer(out, listing::SyntaxMode::Plain, 100, 30);
  EXPECT_FALSE(writer.Full());
  writer.Instruction({}, 0x2000, ByteList{0xEA}, "NOP", Says(""));  // 20 characters: 25
  EXPECT_FALSE(writer.Full());
  // Starts from 28 characters, still below the limit. A line is never cut to fit: it goes in whole
  // and takes the text past 30, and only then does Full report it.
  writer.Instruction({}, 0x2001, ByteList{0xEA}, "NOP", Says(""));
  EXPECT_TRUE(writer.Full());

  std::string longer(40, 'x');
  // A string already beyond the limit is full before any line is written, and the short-lived
  // writer must not shorten it to the limit.
  EXPECT_TRUE(LineWriter(longer, listing::SyntaxMode::Plain, 100, 30).Full());
  EXPECT_EQ(longer, std::string(40, 'x'));
}

TEST(LineWriter, DataBytesAndDirectives) {
  char text[64];
  const ByteList bytes = {0xAD, 0x34, 0x00};
  const auto put = [&](listing::SyntaxMode syntax, std::size_t count) {
    // The buffer is filled while the arguments are evaluated, before the string reads it. The
    // result of PutDataBytes marks the end, so no terminating zero is needed. Three bytes take at
    // most 13 characters, and count must not exceed the three bytes there are.
    return std::string(text, listing::PutDataBytes(text, listing::DialectOf(syntax), std::span(bytes).first(count)));
  };
  EXPECT_EQ(put(listing::SyntaxMode::Xa, 0), "");
  EXPECT_EQ(put(listing::SyntaxMode::Xa, 1), "$AD");
  EXPECT_EQ(put(listing::SyntaxMode::Xa, 3), "$AD, $34, $00");
  EXPECT_EQ(put(listing::SyntaxMode::Plain, 2), "$AD, $34");
  EXPECT_EQ(put(listing::SyntaxMode::Xasm, 3), "$AD,$34,$00");
  EXPECT_EQ(listing::DialectOf(listing::SyntaxMode::Xa).byteDirective, ".BYT");
  EXPECT_EQ(listing::DialectOf(listing::SyntaxMode::Plain).byteDirective, ".BYT");
  EXPECT_EQ(listing::DialectOf(listing::SyntaxMode::Xasm).byteDirective, "DTA");
}

// Names stand for addresses, never for numbers; a store takes the writing name.
TEST(LineWriter, OperandSymbols) {
  const struct {
    const char* what;
    uint8_t opcode, byte1, byte2;
    uint32_t mask;
    // Null means that no name may be found.
    const char* name;
  } cases[] = {
      {"LDA RANDOM: the reading name", 0xAD, 0x0A, 0xD2, listing::symDefaultGroups, "RANDOM"},
      {"STA SKREST: the writing name", 0x8D, 0x0A, 0xD2, listing::symDefaultGroups, "SKREST"},
      {"STA COLOR2", 0x8D, 0xC6, 0x02, listing::symDefaultGroups, "COLOR2"},
      {"its group left out", 0x8D, 0xC6, 0x02, listing::symHardwareChips, nullptr},
      {"immediate", 0xA9, 0xC6, 0x00, listing::symAllGroups, nullptr},
      {"relative", 0xD0, 0x0A, 0x00, listing::symAllGroups, nullptr},
      {"implied", 0xEA, 0x0A, 0xD2, listing::symAllGroups, nullptr},
      {"zero page, one operand byte", 0xA5, 0x0A, 0xD2, listing::symAllGroups, "DOSVEC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[c.opcode];
    // The number of operand bytes decides how much of the address counts. With one, byte2 is
    // ignored, so $A5 $0A finds DOSVEC at $000A despite the $D2 behind it. With two, the same
    // bytes form $D20A, which is RANDOM for a load and SKREST for a store.
    const char* name = listing::OperandSymbol(info, cpu::OperandByteCount(info.mode), c.byte1, c.byte2, c.mask);
    // Turned into strings first, since comparing the pointers would test addresses instead of
    // text, and a string must not be built from null.
    EXPECT_EQ(name == nullptr ? std::string("(none)") : std::string(name),
              c.name == nullptr ? std::string("(none)") : std::string(c.name));
  }
}

}  // namespace
