// The repaired file proves itself: read back, it must load as the source
// does. The check stays quiet on sound and faulty sources alike, and speaks
// up, with status 255, where the repair does not keep the load.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RunCase.h"
#include "SameLoad.h"
#include "support/TempDir.h"

namespace {

// Repairs file in a fresh directory; the check must not speak.
void ExpectQuietRepair(const Bytes& file, const std::vector<std::string>& switches, const std::string& title) {
  SCOPED_TRACE(title);
  TempDir dir;
  dir.Write("in.xex", file);
  std::vector<std::string> args = switches;
  args.insert(args.end(), {"-s", "in.xex", "out.xex"});
  const ProgramResult result = RunTolvane(args, dir.path());
  // Standard error is compared whole, so a single word from the check after the banner fails the
  // test. Faulty fixtures also have to end with status 0 here.
  EXPECT_EQ(result.err, banner);
  EXPECT_EQ(result.status, 0);
  // Without -gaps the repaired file loads the same in every respect.
  if (switches.empty()) {
    // The load is compared in full only without switches, because a gap fill adds $00 bytes that
    // the source never loads. For a faulty source the comparison stops where its own load stops,
    // so the truncated and garbage rows can pass.
    EXPECT_TRUE(SameLoad(file, dir.Read("out.xex"), SameLoadEnd::AsFarAsTheSourceLoads));
  }
}

TEST(RepairCheck, QuietOnFixtures) {
  // In the row with two init calls, $3000-$300F is loaded with 1, called, loaded with 2 and called
  // again. A repair that dropped the first load as overwritten would change what the first call
  // finds. RawSegment takes its range as given, whatever the data: the truncated row claims
  // $3000-$30FF, 256 bytes, and holds one.
  const struct {
    const char* title;
    Bytes file;
  } fixtures[] = {
      {"header only", LoadFileBuilder()},
      {"segments, a repeated header, overlaps",
       LoadFileBuilder().Filled(0x2000, 0x20, 1).Header().Filled(0x2010, 0x20, 2).Filled(0x1FF0, 0x20, 3)},
      {"init groups and the run vector first",
       LoadFileBuilder().Run(0x3000).Filled(0x3000, 0x10, 1).Init(0x3000).Filled(0x3000, 0x10, 2).Init(0x3000)},
      {"vectors inside a segment", LoadFileBuilder().Filled(0x0200, 0x100, 0x20)},
      {"partial vectors", LoadFileBuilder().Segment(0x02E1, {0x20}).Segment(0x02E3, {0x30}).Segment(0x02E0, {0x00})},
      {"a second run vector", LoadFileBuilder().Run(0x2000).Filled(0x2000, 4, 0xEA).Run(0x2001)},
      {"hardware across the register range",
       LoadFileBuilder().Filled(0x2000, 4, 1).Filled(0xCF00, 0x1000, 2).Segment(0xD301, {0xFE}).Filled(0x2000, 4, 3)},
      {"$0000-$0000 left out", LoadFileBuilder().Segment(0x0000, {0x55}).Filled(0x2000, 4, 1)},
      {"the whole address space", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Bytes(0x10000, 0x60))},
      {"the top of memory", LoadFileBuilder().Segment(0xFFFE, {0x00, 0x20}).Segment(0x0001, {0x01, 0x02})},
      {"truncated: the load up to the fault", LoadFileBuilder().Filled(0x2000, 4, 1).Init(0x2000)
                                                  .RawSegment(0x3000, 0x30FF, {1})},
      {"garbage at the end", Join({LoadFileBuilder().Filled(0x2000, 4, 1), Bytes(16, 0x1A)})},
      {"an invalid range", LoadFileBuilder().Filled(0x2000, 4, 1).RawSegment(0x3000, 0x2FFF, Bytes(8, 0))},
  };
  for (const auto& fixture : fixtures) ExpectQuietRepair(fixture.file, {}, fixture.title);
}

// A gap fill loads $00 where the source loaded nothing: that does not count.
TEST(RepairCheck, QuietOnGapsFilled) {
  // The init call sees $0500-$050E loaded with $00 in the repaired file only.
  const Bytes file =
      LoadFileBuilder().Filled(0x0400, 0x100, 1).Filled(0x050F, 0xF1, 2).Init(0x0400).Filled(0x0500, 0x0F, 3);
  // The first segment ends at $04FF and the next starts at $050F, which leaves 15 bytes, one less
  // than the hexadecimal 10 of the switch. The merged block is $100 + $0F + $F1 = $200 bytes,
  // $0400-$05FF. The last segment then puts 3 over the filled bytes, so memory ends up the same
  // and only the init call could see a difference.
  CheckRun({.args = {"-s", "-gaps", "10", "in.xex", "out.xex"},
            .inputs = {{"in.xex", file}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            .created = {{"out.xex", LoadFileBuilder()
                                        .Segment(0x0400, Join({Bytes(0x100, 1), Bytes(0x0F, 0), Bytes(0xF1, 2)}))
                                        .Init(0x0400)
                                        .Filled(0x0500, 0x0F, 3)}}});
}

// Segment streams around the vectors, the registers, the ends of memory and
// the garbage-fill pattern, in every layout.
Bytes RandomSoundFile(std::mt19937& random) {
  static constexpr uint16_t places[] = {0x0000, 0x02DE, 0x02E0, 0x02E1, 0x0300, 0x03FF, 0x0400, 0x1A1A,
                                        0x2000, 0xBFFF, 0xC000, 0xCFFF, 0xD000, 0xD301, 0xD7FF, 0xFFFE};
  LoadFileBuilder file;
  // One to nine items. About one in ten is a bare header and a seventh of the rest are init
  // vectors, so headers can follow each other and a file may hold no other segment.
  const int items = 1 + static_cast<int>(random() % 9);
  for (int i = 0; i < items; ++i) {
    if (random() % 10 == 0) {
      file.Header();
      continue;
    }
    if (random() % 7 == 0) {
      file.Init(static_cast<uint16_t>(random()));
      continue;
    }
    // The start is either anywhere in $0000-$FFFE or within three bytes of a listed place. The
    // arithmetic is unsigned: $0000 less 3 wraps to a huge value, which the next line brings down
    // to $FFFE.
    uint32_t first = random() % 3 == 0 ? random() % 0xFFFF : places[random() % std::size(places)] + random() % 7 - 3;
    // A start of $FFFF would read as a repeated header and not as an address, so $FFFE is the
    // highest one.
    first = std::min<uint32_t>(first, 0xFFFE);
    // A third of the segments are a single byte, the others run to $300 bytes at most, cut off at
    // $FFFF. The end never lies before the start, and the data fills the range exactly, which
    // keeps the file sound.
    const uint32_t last = std::min<uint32_t>(0xFFFF, first + (random() % 3 == 0 ? 0 : random() % 0x300));
    Bytes data(last - first + 1);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    file.RawSegment(static_cast<uint16_t>(first), static_cast<uint16_t>(last), data);
  }
  return file;
}

TEST(RepairCheck, QuietOnASeededRandomSet) {
  // The fixed seed makes a file number in a failure message enough to find the file again. All
  // files draw from this one generator, so an added or removed draw in RandomSoundFile changes
  // every file after it.
  std::mt19937 random(1313);
  for (int i = 0; i < 150; ++i) {
    const Bytes file = RandomSoundFile(random);
    ExpectQuietRepair(file, {}, "random file " + std::to_string(i));
    // Gaps short of the registers, exactly their size, and across them.
    static constexpr const char* gaps[] = {"10", "800", "801", "2000", "FFFF"};
    // The limits take turns by file number, so each one meets 30 of the 150 files; file 7 gets
    // "801". With a switch given, only the silence and the status are checked, not the load.
    ExpectQuietRepair(file, {"-gaps", gaps[i % std::size(gaps)]}, "random file " + std::to_string(i) + " with -gaps");
  }
}

// Layouts whose repair once loaded otherwise than the source, with the exact
// repaired file.
TEST(RepairCheck, RepairKeepsTheLoadOfLayoutsOnceBroken) {
  // In the first row $02E2 adjoins the block at $02E4, but a joined block left in first place
  // would make the init call before $3000 is loaded. The repair therefore moves it behind the
  // other blocks of its group, as $02E2-$02FF.
  const struct {
    const char* title;
    // Both rows with a switch have a gap of $800 bytes, one less than the limit. $D000-$D7FF stays
    // open because it is the registers; $C000-$C7FF is memory and is filled, giving one block of
    // $1900 bytes.
    std::vector<std::string> switches;
    Bytes source;
    Bytes repaired;
  } cases[] = {
      {"the init vector's block goes after the rest of its group", {},
       LoadFileBuilder().Filled(0x02E4, 0x1C, 1).Filled(0x3000, 0x100, 2).Filled(0x4000, 0x10, 3).Init(0x3000)
           .Filled(0x5000, 0x10, 4),
       LoadFileBuilder().Filled(0x3000, 0x100, 2).Filled(0x4000, 0x10, 3)
           .Segment(0x02E2, Join({WordBytes(0x3000), Bytes(0x1C, 1)})).Filled(0x5000, 0x10, 4)},
      {"the rest of the vector's segment and the vector join an earlier block", {},
       LoadFileBuilder().Filled(0x02E6, 0x1A, 1).Filled(0x3000, 0x100, 2).Segment(0x02E2, {0x00, 0x30, 5, 6}),
       LoadFileBuilder().Filled(0x3000, 0x100, 2).Segment(0x02E2, Join({{0x00, 0x30, 5, 6}, Bytes(0x1A, 1)}))},
      {"$0000-$0000 leaves the block that holds $0000 alone", {},
       LoadFileBuilder().Segment(0x0000, {1, 2, 3, 4, 5, 6}).Segment(0x0000, {0x80}),
       LoadFileBuilder().Segment(0x0000, {1, 2, 3, 4, 5, 6})},
      {"$0000-$0000 before the block that holds $0000", {},
       LoadFileBuilder().Segment(0x0000, {0x80}).Segment(0x0000, {1, 2}),
       LoadFileBuilder().Segment(0x0000, {1, 2})},
      {"a one-byte block of a repeated byte near the end of the repaired file", {},
       LoadFileBuilder().Segment(0x4141, {7}).Filled(0x2000, 0x200, 1).Filled(0x2000, 0x200, 1)
           .Filled(0x2000, 0x200, 1),
       LoadFileBuilder().Segment(0x4141, {7}).Filled(0x2000, 0x200, 1)},
      {"no gap filled across the hardware registers", {"-gaps", "801"},
       LoadFileBuilder().Filled(0xB000, 0x2000, 1).Filled(0xD800, 0x100, 2),
       LoadFileBuilder().Filled(0xB000, 0x2000, 1).Filled(0xD800, 0x100, 2)},
      {"a gap filled up to the hardware registers", {"-gaps", "801"},
       LoadFileBuilder().Filled(0xB000, 0x1000, 1).Filled(0xC800, 0x100, 2),
       LoadFileBuilder().Segment(0xB000, Join({Bytes(0x1000, 1), Bytes(0x800, 0), Bytes(0x100, 2)}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> args = c.switches;
    args.insert(args.end(), {"-s", "in.xex", "out.xex"});
    CheckRun({.args = args,
              .inputs = {{"in.xex", c.source}},
              .out = "in.xex: Ok!\n",
              .err = banner,
              .created = {{"out.xex", c.repaired}}});
  }
}

TEST(RepairCheck, NotForADestinationThatCannotBeReadBack) {
  TempDir dir;
  // The source is the start of the first layout above, where the repair has to move a block.
  // Reading /dev/null gives nothing back, so a check made there would find the whole load missing.
  dir.Write("in.xex", LoadFileBuilder().Filled(0x02E4, 0x1C, 1).Filled(0x3000, 0x100, 2).Init(0x3000));
  const ProgramResult result = RunTolvane({"-s", "in.xex", "/dev/null"}, dir.path());
  EXPECT_EQ(result.err, banner);
  EXPECT_EQ(result.status, 0);
}

}  // namespace
