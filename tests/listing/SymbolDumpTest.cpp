#include "listing/SymbolDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "file/Console.h"
#include "listing/AtariSymbols.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

class SymbolDumpTest : public testing::Test {
 protected:
  // Runs DumpSymbols into the temporary directory and keeps what it printed.
  int Dump(const std::string& path, listing::SyntaxMode syntax, uint32_t mask) {
    console::StartCapture();
    const int result = listing::DumpSymbols(path.c_str(), syntax, mask);
    printed = console::StopCapture();
    return result;
  }

  TempDir dir;
  console::Captured printed;
};

TEST_F(SymbolDumpTest, WritesOneLinePerLabelOfTheAllowedGroups) {
  struct Case {
    listing::SyntaxMode syntax;
    uint32_t mask;
    std::size_t lines;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {listing::SyntaxMode::Xa, listing::symDefaultGroups, 539, "NGFLAG\t=\t$0001", "GPDVV\t=\t$E48F"},
      {listing::SyntaxMode::Xa, listing::symAllGroups, 601, "NGFLAG\t=\t$0001", "GPDVV\t=\t$E48F"},
      {listing::SyntaxMode::Xasm, listing::symDefaultGroups, 539, "NGFLAG\tEQU\t$0001", "GPDVV\tEQU\t$E48F"},
      {listing::SyntaxMode::Xasm, listing::symAllGroups, 601, "NGFLAG\tEQU\t$0001", "GPDVV\tEQU\t$E48F"},
      {listing::SyntaxMode::Xa, listing::symZeroPageHigh, 40, "LOMEM\t=\t$0080", "FPTR2\t=\t$00FE"},
      {listing::SyntaxMode::Xasm, listing::symMathRom, 22, "AFP\tEQU\t$D800", "LOG10\tEQU\t$DED1"},
      {listing::SyntaxMode::Xa, listing::symHardwareChips | listing::symOsRom, 122, "M0PF\t=\t$D000",
       "GPDVV\t=\t$E48F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "syntax " << static_cast<int>(c.syntax) << " mask " << c.mask);
    ASSERT_EQ(Dump(dir.File("out.inc"), c.syntax, c.mask), 1);
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.err, "");
    const std::string text = dir.ReadText("out.inc");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('+'), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back(), c.last);
  }
}

// Each line gives a name the value that the lookup maps back to that name, so a
// listing assembled with the include file refers to the same addresses.
TEST_F(SymbolDumpTest, EveryLineAgreesWithTheLookup) {
  ASSERT_EQ(Dump(dir.File("system.inc"), listing::SyntaxMode::Xa, listing::symAllGroups), 1);
  for (const std::string& line : Lines(dir.ReadText("system.inc"))) {
    SCOPED_TRACE(line);
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    ASSERT_EQ(line.substr(tab, 4), "\t=\t$");
    const std::string name = line.substr(0, tab);
    const std::string hex = line.substr(tab + 4);
    ASSERT_EQ(hex.size(), 4u);
    ASSERT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const int32_t address = static_cast<int32_t>(std::strtol(hex.c_str(), nullptr, 16));
    const char* read = listing::FindSymbol(address, 0, listing::symAllGroups);
    const char* write = listing::FindSymbol(address, 1, listing::symAllGroups);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(name == read || name == write);
  }
}

TEST_F(SymbolDumpTest, WritesBothNamesOfAPairReadNameFirst) {
  ASSERT_EQ(Dump(dir.File("system.inc"), listing::SyntaxMode::Xa, listing::symDefaultGroups), 1);
  const std::string text = dir.ReadText("system.inc");
  EXPECT_NE(text.find("\nCONSOL\t=\t$D01F\n"), std::string::npos);
  EXPECT_NE(text.find("\nCASBUF\t=\t$03FD\nM0PF\t=\t$D000\nHPOSP0\t=\t$D000\nM1PF\t=\t$D001\n"), std::string::npos);
  EXPECT_NE(text.find("\nNMIST\t=\t$D40F\nNMIRES\t=\t$D40F\nDSKINV\t=\t$E453\n"), std::string::npos);
}

TEST_F(SymbolDumpTest, NoGroupsTouchesNothing) {
  EXPECT_EQ(Dump(dir.File("new.inc"), listing::SyntaxMode::Xa, 0), 1);
  EXPECT_FALSE(dir.Exists("new.inc"));

  dir.WriteText("old.inc", "kept\n");
  EXPECT_EQ(Dump(dir.File("old.inc"), listing::SyntaxMode::Xasm, 0), 1);
  EXPECT_EQ(dir.ReadText("old.inc"), "kept\n");
  EXPECT_EQ(printed.err, "");
}

TEST_F(SymbolDumpTest, PlainSyntaxLeavesAnEmptyFile) {
  dir.WriteText("system.inc", "old contents\n");
  EXPECT_EQ(Dump(dir.File("system.inc"), listing::SyntaxMode::Plain, listing::symAllGroups), 1);
  EXPECT_TRUE(dir.Exists("system.inc"));
  EXPECT_EQ(dir.ReadText("system.inc"), "");
}

TEST_F(SymbolDumpTest, ReplacesAnOlderFile) {
  dir.WriteText("symbols.asx", std::string(100000, 'x'));
  ASSERT_EQ(Dump(dir.File("symbols.asx"), listing::SyntaxMode::Xasm, listing::symOsRom), 1);
  EXPECT_EQ(Lines(dir.ReadText("symbols.asx")).size(), 21u);
}

TEST_F(SymbolDumpTest, UncreatableFileFails) {
  const std::string path = dir.File("no-such-dir/system.inc");
  EXPECT_EQ(Dump(path, listing::SyntaxMode::Xa, listing::symDefaultGroups), 0);
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(printed.out, "");
}

// The file opens, but the data never reaches the disk: a few lines stay in the
// stream's buffer until the close, all groups overflow it while writing.
TEST_F(SymbolDumpTest, FailedWriteFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const uint32_t mask : {static_cast<uint32_t>(listing::symOsRom), static_cast<uint32_t>(listing::symAllGroups)}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(Dump("/dev/full", listing::SyntaxMode::Xa, mask), 0);
    // The run that asked for the file tells of the failure.
    EXPECT_EQ(printed.err, "");
  }
}

// Lines that use the include file: plain labels, zero page labels giving zero
// page addressing, and the write name of a register; and the bytes they make.
const std::string includeUses =
    "\t\tLDA\tRTCLOK+2\n"
    "\t\tSTA\tCOLBK\n"
    "\t\tJSR\tCIOV\n"
    "\t\tLDA\tB1_ICCOM\n"
    "\t\tSTA\tHPOSP0\n"
    "\t\tLDA\tM0PF\n"
    "\t\tLDX\tFR0+5\n"
    "\t\tJSR\tFLD0P\n"
    "\t\tRTS\n";
const Bytes includeUsesBytes = {
    0xA5, 0x14,        // LDA RTCLOK+2
    0x8D, 0x1A, 0xD0,  // STA COLBK
    0x20, 0x56, 0xE4,  // JSR CIOV
    0xAD, 0x52, 0x03,  // LDA B1_ICCOM
    0x8D, 0x00, 0xD0,  // STA HPOSP0
    0xAD, 0x00, 0xD0,  // LDA M0PF
    0xA6, 0xD9,        // LDX FR0+5
    0x20, 0x8D, 0xDD,  // JSR FLD0P
    0x60,              // RTS
};

// The include file as the real assemblers read it.
struct AssemblerUse {
  const char* tool;
  listing::SyntaxMode syntax;
  const char* includeFile;
  std::string head;     // includes the file and sets the origin, with no header for XASM
  const char* command;  // assembles test.s into out.bin
};

const AssemblerUse assemblerUses[] = {
    {"xa", listing::SyntaxMode::Xa, "system.inc", "#include \"system.inc\"\n\t\t*=\t$2000\n",
     "xa -M -o out.bin test.s"},
    {"xasm", listing::SyntaxMode::Xasm, "symbols.asx", "\t\tICL\t'symbols.asx'\n\t\tOPT\th-\n\t\tORG\t$2000\n",
     "xasm test.s /q /o:out.bin"},
};

void PrintTo(const AssemblerUse& use, std::ostream* out) { *out << use.tool; }

class IncludeFileTest : public SymbolDumpTest, public testing::WithParamInterface<AssemblerUse> {};

TEST_P(IncludeFileTest, AssemblerTakesIt) {
  const AssemblerUse& use = GetParam();
  if (auto missing = MissingTool(use.tool)) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  ASSERT_EQ(Dump(dir.File(use.includeFile), use.syntax, listing::symAllGroups), 1);
  dir.WriteText("test.s", use.head + includeUses);
  const CommandResult result = RunCommand(use.command, dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(dir.Read("out.bin"), includeUsesBytes);
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, IncludeFileTest, testing::ValuesIn(assemblerUses),
                         [](const testing::TestParamInfo<AssemblerUse>& info) { return std::string(info.param.tool); });

}  // namespace
