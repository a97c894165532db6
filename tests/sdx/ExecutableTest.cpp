// SpartaDOS X and MADS relocatable executables: recognised by their first
// words, read block by block, and each fault of their structure.

#include "sdx/Executable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/LoadFileBuilder.h"

namespace {

// Without the FFFF word that a LoadFileBuilder otherwise starts with, so the first block lies at
// offset 0.
LoadFileBuilder Sdx() { return LoadFileBuilder(false); }

std::optional<sdx::Format> Recognise(const Bytes& file) { return sdx::RecogniseExecutable(file); }
std::optional<sdx::Executable> Read(const Bytes& file) { return sdx::ReadExecutable(file); }

// A program of a relocatable block, its fix-ups, a symbol it uses and one it defines.
Bytes Relocatable() {
  // The blocks start at offsets 0, 11, 19, 26 and 39, and the whole is 52 bytes long. The tests
  // below count on these sizes.
  return Sdx()
      .Word(0xFFFE).Raw({0x01, 0x00}).Word(0x0000).Word(0x0003).Raw({0x20, 0x00, 0x00})
      .Word(0xFFFE).Raw({0x02, 0x80}).Word(0x0000).Word(0x0100)
      .Word(0xFFFD).Raw({0x01}).Word(0x0002).Raw({0xFC, 0x01})
      .Word(0xFFFB).Raw(TextBytes("PRINTF  ")).Word(0x0001).Raw({0x01})
      .Word(0xFFFC).Raw({0x01}).Word(0x0000).Raw(TextBytes("START   "));
}

TEST(Executable, RecognisedByTheirFirstWords) {
  // The first word alone decides for SpartaDOS X. Nothing needs to follow it, so a file cut off
  // after that word is still recognised and can then be reported as faulty.
  EXPECT_EQ(Recognise(Sdx().Word(0xFFFA)), sdx::Format::SpartaDosX);
  EXPECT_EQ(Recognise(Sdx().Word(0xFFFE)), sdx::Format::SpartaDosX);
  // MADS files begin like a DOS 2 load file, so it takes the start address 0000 and the letters
  // "MR" as the first data to tell them apart.
  EXPECT_EQ(Recognise(LoadFileBuilder().Word(0x0000).Word(0x0010).Raw(TextBytes("MR"))),
            sdx::Format::MadsRelocatable);
  // A DOS 2 load file, also one that loads "MR" elsewhere, or "MR" cut short.
  EXPECT_EQ(Recognise(LoadFileBuilder().Segment(0x2000, {0x60})), std::nullopt);
  EXPECT_EQ(Recognise(LoadFileBuilder().Word(0x2000).Word(0x2001).Raw(TextBytes("MR"))), std::nullopt);
  EXPECT_EQ(Recognise(LoadFileBuilder().Word(0x0000).Word(0x0010).Raw(TextBytes("M"))), std::nullopt);
  // One byte does not make a first word.
  EXPECT_EQ(Recognise(Sdx().Raw({0xFA})), std::nullopt);
  // No value means that the file is of neither format. A damaged executable does give a value,
  // with its fault set.
  EXPECT_EQ(Read(LoadFileBuilder().Segment(0x2000, {0x60})), std::nullopt);
}

TEST(Executable, SpartaDosXBlocks) {
  const std::optional<sdx::Executable> read = Read(Relocatable());
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->Sound());
  ASSERT_EQ(read->blocks.size(), 5u);
  const auto& blocks = read->blocks;
  EXPECT_EQ(blocks[0].type, sdx::relocatableBlock);
  EXPECT_EQ(blocks[0].number, 1);
  EXPECT_EQ(blocks[0].length, 3u);
  // Memory id bit 7: space reserved, no bytes follow.
  EXPECT_EQ(blocks[1].memory, 0x80);
  // The length is the space reserved, not bytes in the file: the fix-up block follows right after
  // the 8 header bytes, at 19.
  EXPECT_EQ(blocks[1].length, 0x100u);
  // The block before it takes 8 bytes of header and 3 of data.
  EXPECT_EQ(blocks[1].offset, 11u);
  EXPECT_EQ(blocks[2].type, sdx::fixupBlock);
  EXPECT_EQ(blocks[2].length, 2u);
  // Names are stored padded with blanks to eight characters and read without them.
  EXPECT_EQ(blocks[3].symbol, "PRINTF");
  EXPECT_EQ(blocks[4].symbol, "START");
  // The last block is 13 bytes: its word, a number byte, an address word and eight characters, so
  // 52 - 13 = 39.
  EXPECT_EQ(blocks[4].offset, static_cast<uint32_t>(Relocatable().size() - 13));

  // Blocks at fixed addresses give their first and last address, both included, so 02E0-02E1 is
  // two bytes long. The run vector is read as a block like the others.
  const std::optional<sdx::Executable> fixed =
      Read(Sdx().Word(0xFFFA).Word(0x3000).Word(0x3001).Raw({0xEA, 0x60}).Word(0xFFFA).Word(0x02E0).Word(0x02E1).Word(0x3000));
  ASSERT_TRUE(fixed);
  EXPECT_TRUE(fixed->Sound());
  ASSERT_EQ(fixed->blocks.size(), 2u);
  EXPECT_EQ(fixed->blocks[1].address, 0x02E0);
  EXPECT_EQ(fixed->blocks[1].length, 2u);
}

TEST(Executable, MadsRelocatableBlocks) {
  // The two FFEF blocks differ in the size of an entry: under 'W' each is an address word, under
  // '>' the word has one more byte after it. Names here carry their length in front instead of
  // padding.
  const Bytes file = LoadFileBuilder()
                         .Word(0x0000).Word(0x0005).Raw(TextBytes("MR")).Raw({0x00, 0x00, 0x06, 0x60})
                         .Word(0xFFEF).Raw({'W'}).Word(0x0002).Word(0x0001).Word(0x0003)
                         .Word(0xFFEF).Raw({'>'}).Word(0x0001).Word(0x0004).Raw({0x00})
                         .Word(0xFFEE).Raw({'W'}).Word(0x0001).Word(0x0004).Raw(TextBytes("HELP")).Word(0x0001)
                         .Word(0xFFED).Word(0x0001).Raw({'W', 'V'}).Word(0x0004).Raw(TextBytes("MAIN")).Word(0x0000);
  const std::optional<sdx::Executable> read = Read(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format, sdx::Format::MadsRelocatable);
  EXPECT_TRUE(read->Sound()) << read->fault.text;
  ASSERT_EQ(read->blocks.size(), 5u);
  // 0000-0005 covers "MR" as well, so the two letters count among the six bytes.
  EXPECT_EQ(read->blocks[0].length, 6u);
  // Two entries of one word each.
  EXPECT_EQ(read->blocks[1].length, 4u);
  // One entry: the address word and its extra byte.
  EXPECT_EQ(read->blocks[2].length, 3u);
  EXPECT_EQ(read->blocks[3].symbol, "HELP");
  // Two type bytes, the length word, four characters and the address word: 2 + 2 + 4 + 2.
  EXPECT_EQ(read->blocks[4].length, 10u);
}

// The last field counts the blocks read before the fault. The faulty block itself is not among
// them.
struct FaultCase {
  const char* title;
  Bytes file;
  sdx::FaultCode code;
  std::string text;
  std::size_t blocks;
};

// The offset in each text is where the faulty block starts, not where the data runs out. A first
// block of three words and one data byte puts the next at 0007; in the MADS case the FFFF header,
// two address words and "MR" put it at 0008. A single FF left over is too short for a block word,
// so it counts as cut short and not as an unknown type.
const FaultCase faultCases[] = {
    {"data cut short", Sdx().Word(0xFFFA).Word(0x3000).Word(0x3003).Raw({0x60}), sdx::FaultCode::PastEnd,
     "Block at 0000 runs past the end of the file", 0},
    {"header words cut short", Sdx().Word(0xFFFE).Raw({0x01, 0x00}).Word(0x0000), sdx::FaultCode::PastEnd,
     "Block at 0000 runs past the end of the file", 0},
    {"one byte after a block", Sdx().Word(0xFFFA).Word(0x3000).Word(0x3000).Raw({0x60, 0xFF}), sdx::FaultCode::PastEnd,
     "Block at 0007 runs past the end of the file", 1},
    {"a block type SpartaDOS X does not know", Sdx().Word(0xFFFA).Word(0x3000).Word(0x3000).Raw({0x60}).Word(0xFFFF),
     sdx::FaultCode::UnknownBlock, "Unknown block type FFFF at 0007", 1},
    {"a range that ends below its start", Sdx().Word(0xFFFA).Word(0x3000).Word(0x2FFF), sdx::FaultCode::InvalidRange,
     "Block at 0000 ends at 2FFF, below its start 3000", 0},
    {"public symbols cut short",
     LoadFileBuilder().Word(0x0000).Word(0x0001).Raw(TextBytes("MR")).Word(0xFFED).Word(0x0002).Raw({'W', 'V'}).Word(0x0001).Raw(TextBytes("A")).Word(0),
     sdx::FaultCode::PastEnd, "Block at 0008 runs past the end of the file", 1},
};

TEST(Executable, FaultsOfTheStructure) {
  for (const FaultCase& c : faultCases) {
    SCOPED_TRACE(c.title);
    const std::optional<sdx::Executable> read = Read(c.file);
    // A fault does not discard the result: the blocks before it stay readable.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fault.code, c.code);
    EXPECT_EQ(read->fault.text, c.text);
    EXPECT_EQ(read->blocks.size(), c.blocks);
    EXPECT_FALSE(std::string(sdx::FaultWord(c.code)).empty());
  }
}

}  // namespace
