// The real assemblers as judges of the source: for load files of many shapes,
// the source that -xa and -xasm print must assemble with xa -M and XASM and
// give back the file, byte for byte, or the same load where a segment that
// holds a vector and other bytes is split, or where XASM leaves out a
// repeated header.

#include <gtest/gtest.h>

#include "Assembly.h"

namespace {

// The default groups, all six groups, and none (no include line at all); each
// as it is and traced, with code and data apart and labels.
const std::vector<std::vector<std::string>> symbolSwitches = {
    {}, {"-azh", "-amr"}, {"-dall"}, {"-trace"}, {"-trace", "-azh", "-amr"}, {"-trace", "-dall"}};

// Print "HELLO" through CIO and return.
const Bytes helloCode = {
    0xA2, 0x00,        // LDX #$00
    0xA9, 0x0B,        // LDA #$0B, PUT CHARACTERS
    0x9D, 0x42, 0x03,  // STA ICCOM,X
    0xA9, 0x20,        // LDA #<text
    0x9D, 0x44, 0x03,  // STA ICBAL,X
    0xA9, 0x30,        // LDA #>text
    0x9D, 0x45, 0x03,  // STA ICBAH,X
    0xA9, 0x06,        // LDA #6
    0x9D, 0x48, 0x03,  // STA ICBLL,X
    0xA9, 0x00,        // LDA #0
    0x9D, 0x49, 0x03,  // STA ICBLH,X
    0x20, 0x56, 0xE4,  // JSR CIOV
    0x30, 0x01,        // BMI error
    0x60,              // RTS
    0x40,              // RTI (error)
};
const Bytes helloText = {'H', 'E', 'L', 'L', 'O', 0x9B};

Bytes EveryByteValue() {
  Bytes bytes;
  for (int value = 0; value <= 0xFF; ++value) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// Each opcode with the operand bytes $34 $12; both of these are undefined
// opcodes, so the walk takes every opcode of the table as an instruction.
Bytes EveryOpcodeWithOperands() {
  Bytes bytes;
  for (int opcode = 0; opcode <= 0xFF; ++opcode) bytes.insert(bytes.end(), {static_cast<uint8_t>(opcode), 0x34, 0x12});
  return bytes;
}

// Every address of every symbol group, read and written in each addressing
// mode that reaches it, so that every name of the table turns up in the source.
Bytes EveryNamedAddress() {
  Bytes code;
  for (int address = 0x00; address <= 0xFF; ++address) {
    const auto zp = static_cast<uint8_t>(address);
    code.insert(code.end(), {0xA5, zp, 0x85, zp,   0xB5, zp,   0x96, zp, 0xA1, zp, 0xB1, zp,  // zero page forms
                             0xAD, zp, 0x00, 0x8D, zp,   0x00, 0x6C, zp, 0x00});              // absolute in page 0
  }
  const auto absolute = [&code](int first, int last, std::initializer_list<uint8_t> opcodes) {
    for (int address = first; address <= last; ++address)
      for (uint8_t opcode : opcodes)
        code.insert(code.end(), {opcode, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)});
  };
  absolute(0x0200, 0x03FF, {0xAD, 0x9D});  // OS variables: LDA abs, STA abs,X
  absolute(0xD000, 0xD41F, {0xAD, 0x9D});  // hardware registers, read and write names
  absolute(0xD800, 0xDEFF, {0x20});        // floating point ROM: JSR
  absolute(0xE400, 0xE4FF, {0x20});        // OS ROM vectors: JSR
  return code;
}

struct RoundTripCase {
  const char* title;
  Bytes file;
};

const RoundTripCase sameBytes[] = {
    {"plain code with its text", LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x3020, helloText)},
    {"every byte value $00-$FF in order", LoadFileBuilder().Segment(0x3000, EveryByteValue())},
    {"every opcode as an instruction", LoadFileBuilder().Segment(0x3000, EveryOpcodeWithOperands())},
    {"undefined opcodes between instructions",
     LoadFileBuilder().Segment(0x2000, {0xEA, 0x02, 0x03, 0x04, 0x07, 0x0B, 0x0C, 0x0F, 0x12, 0x1A, 0x1C, 0x22, 0x32,
                                        0x3A, 0x44, 0x54, 0x5A, 0x64, 0x74, 0x7A, 0x80, 0x82, 0x89, 0x8B, 0x9B, 0x9C,
                                        0x9E, 0x9F, 0xAB, 0xB2, 0xC2, 0xD4, 0xDA, 0xE2, 0xEB, 0xF4, 0xFA, 0xFC, 0xFF,
                                        0x60})},
    {"instructions cut at the end of their segment",
     LoadFileBuilder()
         .Segment(0x2000, {0xEA, 0xAD})        // LDA abs, one byte of three
         .Segment(0x2100, {0xEA, 0xAD, 0x34})  // two of three
         .Segment(0x2200, {0xA9})              // LDA #
         .Segment(0x2300, {0xD0})              // a branch
         .Segment(0x2400, {0x20, 0x56})        // JSR
         .Segment(0x2500, {0x6C, 0x00})        // JMP (ind)
         .Segment(0x2600, {0x7C})},
    {"$7C with its operand, and cut", LoadFileBuilder().Segment(0x2000, {0x7C, 0x12, 0xEA, 0x7C, 0xFF, 0x60, 0x7C})},
    {"branches: to themselves, the farthest forward and back, across a page",
     LoadFileBuilder()
         .Segment(0x2000, {0xD0, 0xFE, 0x10, 0x7F, 0x30, 0x80, 0xF0, 0x00, 0x90, 0x01, 0xEA})
         .Segment(0x20F0, {0xB0, 0x7F, 0x50, 0x80, 0x70, 0x0D, 0xEA})},
    {"branches that wrap past $FFFF and below $0000",
     LoadFileBuilder()
         .Segment(0xFFF0, {0xD0, 0x7F, 0xEA})
         .Segment(0xFFFC, {0xF0, 0x01, 0xD0, 0x00})
         .Segment(0x0004, {0xD0, 0x80, 0xF0, 0xF8})},
    {"branches across $FFFF that the trace follows",
     LoadFileBuilder().Segment(0xFFF0, {0xD0, 0x7F, 0x60, 0x60}).Segment(0x0071, {0xD0, 0x80, 0x60}).Run(0xFFF0)},
    {"zero page operands and absolute operands in page zero",
     LoadFileBuilder().Segment(0x2000, {0xA5, 0x80, 0x85, 0x00, 0xB5, 0x12, 0xB6, 0x10, 0x96, 0xFF,  // zero page
                                        0xA1, 0x20, 0xB1, 0x30,                                      // indirect
                                        0xAD, 0x80, 0x00, 0x8D, 0x00, 0x00, 0xBD, 0x12, 0x00,        // absolute
                                        0xB9, 0xFF, 0x00, 0xEE, 0x01, 0x00, 0x0E, 0x02, 0x00,        //   in page 0
                                        0x6C, 0x00, 0x00, 0x4C, 0x34, 0x00, 0x20, 0x00, 0x00,        // jumps
                                        0xAD, 0x00, 0x01, 0x0A, 0x2A, 0x4A, 0x6A, 0x60})},
    {"segments in the hardware area, and segments reaching into it",
     LoadFileBuilder()
         .Segment(0xD000, EveryByteValue())
         .Segment(0xD200, {0x00, 0xAD, 0x00, 0xD2, 0x8D})
         .Segment(0xD300, {0xFF, 0x3C, 0x34, 0x3C})
         .Filled(0xD400, 0x10, 0x22)
         .Segment(0xCFFE, {0xAD, 0x1F, 0xD0, 0x8D, 0x1A, 0xD0})
         .Segment(0xD7FD, {0x20, 0x00, 0xD8, 0x60})},
    {"the whole hardware area", LoadFileBuilder().Filled(0xD000, 0x800, 0xAD)},
    {"segments that begin in $0000-$0003",
     LoadFileBuilder()
         .Segment(0x0000, {0xA9, 0x01, 0xD0, 0xFC})
         .Segment(0x0001, {0xD0, 0xFE, 0x60})
         .Segment(0x0002, {0x4C, 0x02})
         .Segment(0x0003, {0xEA})},
    {"the one-byte segment $0000-$0000", LoadFileBuilder().Segment(0x0000, {0x42})},
    {"$0000-$0000 between other segments",
     LoadFileBuilder()
         .Segment(0x2000, helloCode)
         .Segment(0x0000, {0x00})
         .Segment(0x0000, {0xFF})
         .Filled(0x2100, 4, 0xEA)},
    {"init and run vectors, each a segment of its own",
     LoadFileBuilder()
         .Segment(0x2000, helloCode)
         .Segment(0x3020, helloText)
         .Init(0x2000)
         .Run(0x2000)
         .Filled(0x4000, 0x10, 0x60)
         .Init(0x4000)
         .Init(0x400F)
         .Run(0x4000)},
    {"segments that end at $FFFF",
     LoadFileBuilder()
         .Filled(0xFF00, 0xFF, 0xEA)
         .Segment(0xFFFE, {0x4C, 0x00})
         .Segment(0xFFF0, Join({Bytes(15, 0xEA), {0xAD}}))},
    // Where XASM would continue its block at a plain ORG: the source starts
    // one with ORG a: or ORG f:, or stands after RUN or INI.
    {"adjoining segments", LoadFileBuilder().Filled(0x3000, 2, 0xEA).Filled(0x3002, 2, 0x60)},
    {"a chain of adjoining segments with an overlap in it",
     LoadFileBuilder()
         .Filled(0x3000, 2, 0xEA)
         .Filled(0x3002, 2, 0xEA)
         .Filled(0x3004, 1, 0xEA)
         .Filled(0x3002, 4, 0x60)
         .Filled(0x3006, 1, 0x60)},
    {"repeated headers between segments, adjoining and not",
     LoadFileBuilder().Filled(0x3000, 2, 0xEA).Header().Filled(0x3002, 2, 0xEA).Header().Filled(0x4000, 1, 0x60)},
    {"vectors between adjoining segments",
     LoadFileBuilder()
         .Filled(0x3000, 2, 0xEA)
         .Init(0x3000)
         .Filled(0x3002, 2, 0xEA)
         .Run(0x3000)
         .Filled(0x3004, 2, 0x60)
         .Init(0x3004)
         .Filled(0x02E4, 2, 0x60)},
    {"single bytes of the vectors next to other bytes",
     LoadFileBuilder()
         .Filled(0x02DE, 2, 0xEA)
         .Segment(0x02E0, {0x00})
         .Segment(0x02E1, {0x30})
         .Segment(0x02E2, {0x00})
         .Segment(0x02E3, {0x30})
         .Filled(0x02E4, 1, 0x60)},
    {"hardware registers next to memory",
     LoadFileBuilder().Filled(0xCFFE, 2, 0xEA).Segment(0xD000, {0x01, 0x02}).Segment(0xD002, {0x03})},
    {"$0000-$0000 after a block that ends at $FFFF, then $0001",
     LoadFileBuilder().Filled(0xFFF0, 0x10, 0xEA).Segment(0x0000, {0x42}).Filled(0x0001, 2, 0xEA)},
    {"the hello example", ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/examples/hello.xex")},
};

using SourceRoundTrip = AssemblerTest;

TEST_P(SourceRoundTrip, GivesBackTheFileByteForByte) {
  for (const RoundTripCase& c : sameBytes) {
    for (const std::vector<std::string>& switches : symbolSwitches) {
      SCOPED_TRACE(std::string(c.title) + (switches.empty() ? "" : ", with " + testing::PrintToString(switches)));
      TempDir dir;
      dir.Write("in.xex", c.file);
      ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", switches), BackFile::SameBytes);
    }
  }
}

// XASM writes $FFFF only at the start of its output and before the block of
// an ORG f:, so a repeated header right after the first or another one, or
// before a vector, whose source is RUN or INI, is left out; XA keeps them all.
const RoundTripCase repeatedHeaders[] = {
    {"repeated headers",
     LoadFileBuilder().Header().Segment(0x2000, helloCode).Header().Header().Segment(0x3020, helloText)},
    {"a repeated header right after the first", LoadFileBuilder().Header().Filled(0x3000, 2, 0xEA)},
    {"two repeated headers in a row",
     LoadFileBuilder().Filled(0x3000, 2, 0xEA).Header().Header().Filled(0x3002, 2, 0xEA)},
    {"a repeated header before the run vector", LoadFileBuilder().Filled(0x3000, 2, 0xEA).Header().Run(0x3000)},
    {"a repeated header before the init vector",
     LoadFileBuilder().Segment(0x2000, helloCode).Header().Init(0x2000).Segment(0x3020, helloText)},
};

TEST_P(SourceRoundTrip, RepeatedHeadersAsTheAssemblerWritesThem) {
  for (const RoundTripCase& c : repeatedHeaders) {
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, std::vector<std::string>{"-trace"}}) {
      SCOPED_TRACE(std::string(c.title) + (switches.empty() ? "" : ", traced"));
      TempDir dir;
      dir.Write("in.xex", c.file);
      ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", switches),
                      IsXasm() ? BackFile::SameLoad : BackFile::SameBytes);
    }
  }
}

TEST_P(SourceRoundTrip, NamesEveryAddressOfEveryGroup) {
  const Bytes file = LoadFileBuilder().Segment(0x2000, EveryNamedAddress());
  const std::vector<std::vector<std::string>> groups = {
      {},
      {"-trace"},
      {"-azh", "-amr"},
      {"-dall", "-azl"},
      {"-dall", "-azh"},
      {"-dall", "-aov"},
      {"-dall", "-ac"},
      {"-dall", "-amr"},
      {"-dall", "-aos"},
      {"-dzl", "-dov"},
  };
  for (const std::vector<std::string>& switches : groups) {
    SCOPED_TRACE(testing::PrintToString(switches));
    TempDir dir;
    dir.Write("in.xex", file);
    ExpectRoundTrip(file, AssembleListing(assembler(), dir, "in.xex", switches), BackFile::SameBytes);
  }
}

Bytes WholeAddressSpace() {
  // LDA $1234 over and over: xa runs out of memory after about 32,000
  // statements, which 65,536 one-byte instructions would pass.
  Bytes bytes;
  while (bytes.size() < 0x10000) bytes.insert(bytes.end(), {0xAD, 0x34, 0x12});
  bytes.resize(0x10000);
  return LoadFileBuilder().Word(0x0000).Word(0xFFFF).Raw(bytes);
}

Bytes Page(uint16_t first, int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(first + i));
  return bytes;
}

// A segment that holds a vector and other bytes, or both vectors, is split in
// the listing: each vector becomes a segment of its own, and the init vector
// follows the bytes loaded after it, so that the init call finds them.
const RoundTripCase loadEquivalent[] = {
    {"both vectors in one segment",
     LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02E0, Join({WordBytes(0x2000), WordBytes(0x2000)}))},
    {"$02E0-$02FF, the vectors and the OS variables after them",
     LoadFileBuilder()
         .Segment(0x2000, helloCode)
         .Segment(0x02E0, Join({WordBytes(0x2000), WordBytes(0x2010), Page(0x02E4, 0x1C)}))},
    {"$0200-$03FF, pages 2 and 3",
     LoadFileBuilder()
         .Segment(0x2000, helloCode)
         .Segment(0x0200, Join({Page(0x0200, 0xE0), WordBytes(0x2000), WordBytes(0x2000), Page(0x02E4, 0x11C)}))},
    {"the init vector and the bytes after it",
     LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02E2, Join({WordBytes(0x2000), Page(0x02E4, 0x1C)}))},
    {"the run vector at the end of a segment",
     LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02C0, Join({Page(0x02C0, 0x20), WordBytes(0x2000)}))},
    {"the vectors after colours, twice",
     LoadFileBuilder()
         .Segment(0x2000, helloCode)
         .Segment(0x02C4, Join({Page(0x02C4, 0x1C), WordBytes(0x2000), WordBytes(0x2000)}))
         .Segment(0x02C4, Join({Page(0x02C4, 0x1C), WordBytes(0x2010), WordBytes(0x2020), {0x00}}))},
    {"the whole address space $0000-$FFFF", WholeAddressSpace()},
    {"both vectors among other bytes",
     LoadFileBuilder()
         .Filled(0x3000, 2, 0x60)
         .Segment(0x02D0, Join({Bytes(0x10, 0xEA), WordBytes(0x3000), WordBytes(0x3000), Bytes(4, 0xEA)}))},
    {"the init vector with bytes after it, then a segment that adjoins them",
     LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA, 0xEA}).Filled(0x02E6, 1, 0x60).Filled(0x3000, 1, 0x60)},
    {"one byte of the run vector at the end of a segment, then the other",
     LoadFileBuilder().Filled(0x02D0, 0x11, 0xEA).Segment(0x02E1, {0x30}).Filled(0x3000, 1, 0x60)},
};

TEST_P(SourceRoundTrip, SplitSegmentsLoadTheSame) {
  for (const RoundTripCase& c : loadEquivalent) {
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, std::vector<std::string>{"-trace"}}) {
      SCOPED_TRACE(std::string(c.title) + (switches.empty() ? "" : ", traced"));
      TempDir dir;
      dir.Write("in.xex", c.file);
      ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", switches), BackFile::SameLoad);
    }
  }
}

// One byte of a vector is listed as that byte alone, so the copy loads only
// it: as it stands when it is a segment of its own, split off like a whole
// vector when other bytes share its segment.
struct PartialVectorCase {
  const char* title;
  Bytes file;
  BackFile expected;
};

const PartialVectorCase partialVectors[] = {
    {"the high byte of RUNAD alone", LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02E1, {0x20}),
     BackFile::SameBytes},
    {"the low byte of INITAD alone", LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02E2, {0x00}),
     BackFile::SameBytes},
    {"a segment that ends in the low byte of RUNAD",
     LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02C0, Page(0x02C0, 0x21)), BackFile::SameLoad},
    {"a segment that begins in the high byte of INITAD",
     LoadFileBuilder().Segment(0x2000, helloCode).Segment(0x02E3, Page(0x02E3, 0x1D)), BackFile::SameLoad},
};

TEST_P(SourceRoundTrip, PartialVectorsLoadOnlyTheirByte) {
  for (const PartialVectorCase& c : partialVectors) {
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, std::vector<std::string>{"-trace"}}) {
      SCOPED_TRACE(std::string(c.title) + (switches.empty() ? "" : ", traced"));
      TempDir dir;
      dir.Write("in.xex", c.file);
      ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", switches), c.expected);
    }
  }
}

// 12,000 calls, each of a routine of its own: a label each.
Bytes ManyLabels() {
  constexpr int calls = 12000;
  constexpr uint16_t first = 0x1000;
  constexpr uint16_t routines = first + 3 * calls + 1;  // after the calls and an RTS
  Bytes code;
  for (int call = 0; call < calls; ++call) {
    const auto routine = static_cast<uint16_t>(routines + call);
    code.insert(code.end(), {0x20, static_cast<uint8_t>(routine), static_cast<uint8_t>(routine >> 8)});
  }
  code.insert(code.end(), calls + 1, 0x60);
  return LoadFileBuilder().Segment(first, code).Run(first);
}

struct LargeSourceCase {
  const char* title;
  Bytes file;
  std::vector<std::string> switches;
};

// What xa runs out of memory on, and XASM takes: the way out the manual gives.
const LargeSourceCase tooLargeForXa[] = {
    {"63 KiB of one-byte instructions", LoadFileBuilder().Filled(0x0400, 0xFC00, 0xEA), {}},
    {"12,000 labels", ManyLabels(), {"-trace"}},
};

using LargeSource = AssemblerTest;

TEST_P(LargeSource, AssemblesBack) {
  for (const LargeSourceCase& c : tooLargeForXa) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.Write("in.xex", c.file);
    ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", c.switches), BackFile::SameBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Xasm, LargeSource, ::testing::Values(xasm), AssemblerName);

INSTANTIATE_TEST_SUITE_P(BothAssemblers, SourceRoundTrip, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
