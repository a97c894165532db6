// XASM 3.2.1 is not packaged for Debian, so it cannot judge the -xasm source
// the way xa judges the XA source. In its place a model of how XASM cuts its
// output into blocks takes the source of each fixture and must give back the
// file's segments, byte for byte, or load-equivalent where the source splits a
// segment by design.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "Documents.h"
#include "RunCase.h"
#include "SameLoad.h"
#include "XaAssembly.h"
#include "support/TempDir.h"

namespace {

struct ModelBlock {
  bool header = false;  // ORG f: puts $FFFF before it
  uint16_t first = 0;
  Bytes bytes;
};

struct XasmOutput {
  std::string fault;  // empty when the model took the whole source
  Bytes file;
};

std::string Dollar(uint16_t address) {
  char text[8];
  std::snprintf(text, sizeof text, "$%04X", address);
  return text;
}

std::optional<uint16_t> Hex(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::optional<uint16_t> Address(std::string_view operand) {
  if (!operand.starts_with("$")) return std::nullopt;
  return Hex(operand.substr(1));
}

// The bytes of a line from its comment "AAAA  BB BB BB", if XASM would put
// them at AAAA.
std::string TakeListedBytes(std::string_view comment, uint16_t reached, Bytes& bytes) {
  const std::optional<uint16_t> address = Hex(comment.substr(0, 4));
  if (!address || comment.substr(4, 2) != "  ") return "no address and bytes in the comment";
  if (*address != reached) return "listed at " + Dollar(*address) + ", XASM puts it at " + Dollar(reached);
  for (std::size_t at = 6; at + 2 <= comment.size() && comment[at] != ' '; at += 3) {
    const std::optional<uint16_t> byte = Hex(comment.substr(at, 2));
    if (!byte) return "a byte column that is no byte";
    bytes.push_back(static_cast<uint8_t>(*byte));
  }
  return "";
}

// XASM 3.2.1's blocks, as the facts checked on it give them:
// - a plain ORG continues the current block when its address is the one after
//   that block's last byte (counted from its ORG), and starts a block otherwise;
// - ORG a: always starts a block; ORG f: too, with $FFFF before its header;
// - RUN and INI write the blocks $02E0-$02E1 and $02E2-$02E3 with the address,
//   and the ORG after either starts a block whatever its address;
// - the first block of the output gets the $FFFF header, once, with f: or not.
// Past $FFFF the address reached is taken as $0000, so that a plain ORG $0000
// there joins, and the block then runs past $FFFF: a fault. In the other
// reading nothing joins there, so a source the model takes suits both.
// The bytes of an instruction or data line come from its comment.
XasmOutput AssembleInModel(const std::string& source) {
  std::vector<ModelBlock> blocks;
  bool open = false;
  int number = 0;
  const auto fault = [&number](const std::string& text) {
    return XasmOutput{"line " + std::to_string(number) + ": " + text, {}};
  };
  for (const std::string& line : SplitLines(source)) {
    ++number;
    if (line.empty() || line.starts_with(";")) continue;
    if (!line.starts_with("\t\t")) return fault("neither a comment nor a statement");
    const std::string_view body = std::string_view(line).substr(2);
    const std::size_t tab = body.find('\t');
    const std::string_view mnemonic = body.substr(0, tab);
    const std::string_view rest = tab == std::string_view::npos ? "" : body.substr(tab + 1);
    const std::size_t commentAt = rest.find("\t;");
    const std::string_view operand = rest.substr(0, commentAt);
    if (mnemonic == "ICL") continue;
    if (mnemonic == "ORG") {
      const bool newBlock = operand.starts_with("a:") || operand.starts_with("f:");
      const std::optional<uint16_t> address = Address(newBlock ? operand.substr(2) : operand);
      if (!address) return fault("an ORG without an address");
      const bool continues = open && !newBlock &&
                             *address == static_cast<uint16_t>(blocks.back().first + blocks.back().bytes.size());
      if (!continues) blocks.push_back({operand.starts_with("f:"), *address, {}});
      open = true;
    } else if (mnemonic == "RUN" || mnemonic == "INI") {
      const std::optional<uint16_t> address = Address(operand);
      if (!address) return fault("a vector without an address");
      blocks.push_back({false, static_cast<uint16_t>(mnemonic == "RUN" ? 0x02E0 : 0x02E2), WordBytes(*address)});
      open = false;
    } else {
      if (!open) return fault("bytes where no ORG has set the address");
      if (commentAt == std::string_view::npos) return fault("a statement without its bytes");
      ModelBlock& block = blocks.back();
      const std::string error = TakeListedBytes(rest.substr(commentAt + 2),
                                                static_cast<uint16_t>(block.first + block.bytes.size()), block.bytes);
      if (!error.empty()) return fault(error);
    }
  }
  LoadFileBuilder file(false);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const ModelBlock& block = blocks[i];
    if (block.bytes.empty()) return {"the block at " + Dollar(block.first) + " holds no bytes", {}};
    if (block.first + block.bytes.size() > 0x10000)
      return {"the block at " + Dollar(block.first) + " runs past $FFFF", {}};
    if (i == 0 || block.header) file.Header();
    file.Segment(block.first, block.bytes);
  }
  return {"", file};
}

struct ModelCase {
  const char* title;
  std::string source;
  std::string fault;
  Bytes file;
};

// The model holds to the facts: a case for each rule.
const ModelCase modelRules[] = {
    {"a plain ORG of the address reached continues the block",
     "\t\tORG\t$3000\n\t\tNOP\t\t;3000  EA          \n\t\tORG\t$3001\n\t\tLDA\t#$01\t;3001  A9 01       \n", "",
     LoadFileBuilder().Segment(0x3000, {0xEA, 0xA9, 0x01})},
    {"a plain ORG elsewhere starts a block",
     "\t\tORG\t$3000\n\t\tNOP\t\t;3000  EA          \n\t\tORG\t$3000\n\t\tNOP\t\t;3000  EA          \n", "",
     LoadFileBuilder().Segment(0x3000, {0xEA}).Segment(0x3000, {0xEA})},
    {"ORG a: starts a block at the address reached",
     "\t\tORG\t$3000\n\t\tNOP\t\t;3000  EA          \n\t\tORG\ta:$3001\n\t\tNOP\t\t;3001  EA          \n", "",
     LoadFileBuilder().Segment(0x3000, {0xEA}).Segment(0x3001, {0xEA})},
    {"ORG f: writes a header before its block, but the first block gets only one",
     "\t\tORG\tf:$3000\n\t\tNOP\t\t;3000  EA          \n\t\tORG\tf:$3001\n\t\tNOP\t\t;3001  EA          \n", "",
     LoadFileBuilder().Segment(0x3000, {0xEA}).Header().Segment(0x3001, {0xEA})},
    {"RUN and INI write blocks of their own, and a plain ORG after them starts a block",
     "\t\tORG\t$3000\n\t\tNOP\t\t;3000  EA          \n\t\tRUN\t$3000\n\t\tORG\t$3001\n\t\tNOP\t\t;3001  EA          \n"
     "\t\tINI\t$3001\n\t\tORG\t$02E4\n\t\tNOP\t\t;02E4  EA          \n",
     "",
     LoadFileBuilder()
         .Segment(0x3000, {0xEA})
         .Run(0x3000)
         .Segment(0x3001, {0xEA})
         .Init(0x3001)
         .Segment(0x02E4, {0xEA})},
    {"a plain ORG $0000 after $FFFF runs the block past $FFFF",
     "\t\tORG\t$FFFF\n\t\tNOP\t\t;FFFF  EA          \n\t\tORG\t$0000\n\t\tNOP\t\t;0000  EA          \n",
     "the block at $FFFF runs past $FFFF", {}},
    {"bytes listed where XASM would not put them",
     "\t\tORG\t$3000\n\t\tNOP\t\t;3001  EA          \n", "line 2: listed at $3001, XASM puts it at $3000", {}},
    {"bytes after RUN without an ORG", "\t\tRUN\t$3000\n\t\tNOP\t\t;3000  EA          \n",
     "line 2: bytes where no ORG has set the address", {}},
};

TEST(XasmBlockModel, HoldsToTheFacts) {
  for (const ModelCase& c : modelRules) {
    SCOPED_TRACE(c.title);
    const XasmOutput output = AssembleInModel(c.source);
    EXPECT_EQ(output.fault, c.fault);
    EXPECT_TRUE(SameBytes(c.file, output.file));
  }
}

struct FixtureCase {
  const char* title;
  Bytes file;
  BackFile expected;
};

const FixtureCase fixtures[] = {
    {"adjoining segments", LoadFileBuilder().Filled(0x3000, 2, 0xEA).Filled(0x3002, 2, 0x60), BackFile::SameBytes},
    {"a chain of adjoining segments with an overlap in it",
     LoadFileBuilder()
         .Filled(0x3000, 2, 0xEA)
         .Filled(0x3002, 2, 0xEA)
         .Filled(0x3004, 1, 0xEA)
         .Filled(0x3002, 4, 0x60)
         .Filled(0x3006, 1, 0x60),
     BackFile::SameBytes},
    {"repeated headers between segments, adjoining and not",
     LoadFileBuilder().Filled(0x3000, 2, 0xEA).Header().Filled(0x3002, 2, 0xEA).Header().Filled(0x4000, 1, 0x60),
     BackFile::SameBytes},
    {"vectors between adjoining segments",
     LoadFileBuilder()
         .Filled(0x3000, 2, 0xEA)
         .Init(0x3000)
         .Filled(0x3002, 2, 0xEA)
         .Run(0x3000)
         .Filled(0x3004, 2, 0x60)
         .Init(0x3004)
         .Filled(0x02E4, 2, 0x60),
     BackFile::SameBytes},
    {"single bytes of the vectors next to other bytes",
     LoadFileBuilder()
         .Filled(0x02DE, 2, 0xEA)
         .Segment(0x02E0, {0x00})
         .Segment(0x02E1, {0x30})
         .Segment(0x02E2, {0x00})
         .Segment(0x02E3, {0x30})
         .Filled(0x02E4, 1, 0x60),
     BackFile::SameBytes},
    {"hardware registers next to memory",
     LoadFileBuilder().Filled(0xCFFE, 2, 0xEA).Segment(0xD000, {0x01, 0x02}).Segment(0xD002, {0x03}),
     BackFile::SameBytes},
    {"$0000-$0000 after a block that ends at $FFFF, then $0001",
     LoadFileBuilder().Filled(0xFFF0, 0x10, 0xEA).Segment(0x0000, {0x42}).Filled(0x0001, 2, 0xEA),
     BackFile::SameBytes},
    // XASM writes $FFFF only once at the start and only before an ORG's block.
    {"a repeated header right after the first", LoadFileBuilder().Header().Filled(0x3000, 2, 0xEA),
     BackFile::SameLoad},
    {"two repeated headers in a row",
     LoadFileBuilder().Filled(0x3000, 2, 0xEA).Header().Header().Filled(0x3002, 2, 0xEA), BackFile::SameLoad},
    {"a repeated header before the run vector", LoadFileBuilder().Filled(0x3000, 2, 0xEA).Header().Run(0x3000),
     BackFile::SameLoad},
    // A vector among other bytes becomes a segment of its own.
    {"both vectors among other bytes",
     LoadFileBuilder()
         .Filled(0x3000, 2, 0x60)
         .Segment(0x02D0, Join({Bytes(0x10, 0xEA), WordBytes(0x3000), WordBytes(0x3000), Bytes(4, 0xEA)})),
     BackFile::SameLoad},
    {"the init vector with bytes after it, then a segment that adjoins them",
     LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA, 0xEA}).Filled(0x02E6, 1, 0x60).Filled(0x3000, 1, 0x60),
     BackFile::SameLoad},
    {"one byte of the run vector at the end of a segment, then the other",
     LoadFileBuilder().Filled(0x02D0, 0x11, 0xEA).Segment(0x02E1, {0x30}).Filled(0x3000, 1, 0x60),
     BackFile::SameLoad},
};

void ExpectSegmentsBack(const Bytes& file, BackFile expected) {
  const ProgramResult listing = RunOnFile(file, {"-xasm"});
  ASSERT_EQ(listing.status, 0);
  ASSERT_TRUE(listing.out.ends_with(";Ok!\n")) << listing.out;
  const XasmOutput output = AssembleInModel(listing.out);
  ASSERT_EQ(output.fault, "") << listing.out;
  if (expected == BackFile::SameBytes) {
    EXPECT_TRUE(SameBytes(file, output.file)) << listing.out;
  } else {
    EXPECT_FALSE(SameBytes(file, output.file)) << "now byte for byte: move the case up";
    EXPECT_TRUE(SameLoad(file, output.file)) << listing.out;
  }
}

TEST(XasmBlockModel, SourceGivesBackTheSegments) {
  for (const FixtureCase& c : fixtures) {
    SCOPED_TRACE(c.title);
    ExpectSegmentsBack(c.file, c.expected);
  }
}

TEST(XasmBlockModel, SourceGivesBackTheHelloExample) {
  ExpectSegmentsBack(ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/examples/hello.xex"), BackFile::SameBytes);
}

}  // namespace
