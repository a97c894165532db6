// Checks every opcode row against cc65's da65, a disassembler written
// independently of this table.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/OpcodeTable.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

// Each opcode is followed by $12 $34. Both are undefined on the NMOS 6502, so
// da65 shows every byte its instruction does not take as ".byte", and the
// operand values are unlike any other: $12 or $3412, and $2014 only as the
// target of a branch at $2000.
constexpr const char* da65Command =
    "for f in op*.bin; do echo \"== $f\"; da65 --cpu 6502 --start-addr 0x2000 --comments 0 \"$f\""
    " || echo '!! da65 failed'; done";

const std::map<std::string, AddrMode> operandShapes = {
    {"", AddrMode::Implied},
    {"a", AddrMode::Accumulator},
    {"#$12", AddrMode::Immediate},
    {"$12", AddrMode::ZeroPage},
    {"$12,x", AddrMode::ZeroPageX},
    {"$12,y", AddrMode::ZeroPageY},
    {"($12,x)", AddrMode::IndirectX},
    {"($12),y", AddrMode::IndirectY},
    {"($3412)", AddrMode::Indirect},
    {"$3412", AddrMode::Absolute},
    {"$3412,x", AddrMode::AbsoluteX},
    {"$3412,y", AddrMode::AbsoluteY},
    {"$2014", AddrMode::Relative},
};

// What da65 made of one opcode: its first line, split, and how many of the
// three bytes were left over as ".byte" lines.
struct Decoded {
  std::string mnemonic;
  std::string operand;
  int leftOver = 0;
  bool failed = false;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Sections "== opXX.bin" of the output, by opcode.
std::map<int, Decoded> ParseSections(const std::string& output) {
  // da65 names the addresses it sees used: "L3412 := $3412", then "jmp L3412".
  const std::regex label("L([0-9A-F]{4})");
  std::map<int, Decoded> sections;
  Decoded* current = nullptr;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned opcode = 0;
    if (std::sscanf(line.c_str(), "== op%2X.bin", &opcode) == 1) {
      current = &sections[static_cast<int>(opcode)];
      continue;
    }
    if (current == nullptr) continue;
    if (line.rfind("!!", 0) == 0) current->failed = true;
    std::istringstream words(line);
    std::string mnemonic;
    std::string operand;
    words >> mnemonic >> operand;
    if (mnemonic.empty() || mnemonic[0] == ';' || mnemonic == ".setcpu" || operand == ":=") continue;
    if (current->mnemonic.empty()) {
      current->mnemonic = mnemonic;
      current->operand = std::regex_replace(operand, label, "$$$1");
    } else if (mnemonic == ".byte") {
      ++current->leftOver;
    }
  }
  return sections;
}

TEST(OpcodeTableAgainstDa65, DocumentedRowsMatchAndTheOthersAreUnknown) {
  if (auto missing = MissingTool("da65")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  for (int opcode = 0; opcode < 256; ++opcode) {
    char name[16];
    std::snprintf(name, sizeof name, "op%02X.bin", opcode);
    dir.Write(name, Bytes{static_cast<uint8_t>(opcode), 0x12, 0x34});
  }
  const CommandResult result = RunCommand(da65Command, dir.path());
  ASSERT_EQ(result.status, 0) << result.output;
  const std::map<int, Decoded> sections = ParseSections(result.output);
  ASSERT_EQ(sections.size(), 256u) << result.output;

  int documented = 0;
  for (const auto& [opcode, decoded] : sections) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    ASSERT_FALSE(decoded.failed) << result.output;
    const OpcodeInfo& info = OpcodeTable[static_cast<std::size_t>(opcode)];
    // SKW is not an NMOS instruction to da65; its row is this program's own.
    if (info.mnemonic == nullptr || opcode == 0x7C) {
      EXPECT_EQ(decoded.mnemonic, ".byte");
      continue;
    }
    ++documented;
    EXPECT_EQ(Upper(decoded.mnemonic), info.mnemonic);
    const auto shape = operandShapes.find(decoded.operand);
    ASSERT_NE(shape, operandShapes.end()) << "unexpected operand '" << decoded.operand << "'";
    EXPECT_EQ(static_cast<int>(shape->second), static_cast<int>(info.mode)) << decoded.operand;
    EXPECT_EQ(3 - decoded.leftOver, 1 + OperandByteCount(info.mode)) << "instruction length";
  }
  EXPECT_EQ(documented, 151);
}

}  // namespace
