// Files longer than the first MiB, which a collection check reads before the
// rest: each kind that is read whole (load files, SpartaDOS X files, disk
// images, archives known by their start or their end, compressed files) gets
// the lines and objects that the same bytes get as a member of an archive,
// always read whole; a file that is none of them is no load file, with the
// size and checksums of all its bytes.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Documents.h"
#include "RunCase.h"
#include "digest/Digest.h"
#include "support/ArchiveTools.h"
#include "support/ProgramRun.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t mib = std::size_t{1} << 20;

// 70 segments of 16 KiB, then one cut short past the first MiB.
Bytes LongLoadFile() {
  LoadFileBuilder file;
  for (uint32_t seed = 0; seed < 70; ++seed) file.Segment(0x4000, Noise(0x4000, seed));
  return file.RawSegment(0x4000, 0x7FFF, Noise(0x100, 99));
}

// SpartaDOS X blocks at fixed addresses, the last cut short.
Bytes LongSpartaDosFile() {
  LoadFileBuilder file(false);
  for (uint32_t seed = 0; seed < 40; ++seed) file.Word(0xFFFA).Word(0x4000).Word(0xBFFF).Raw(Noise(0x8000, seed));
  return file.Word(0xFFFA).Word(0x4000).Word(0xBFFF).Raw(Noise(0x10, 1));
}

// An ATR header for 8,192 sectors of 256 bytes, and the sectors, blank.
Bytes LongAtr() {
  const uint32_t paragraphs = 8192 * 256 / 16;
  Bytes header{0x96, 0x02, static_cast<uint8_t>(paragraphs), static_cast<uint8_t>(paragraphs >> 8), 0x00, 0x01,
               static_cast<uint8_t>(paragraphs >> 16)};
  header.resize(16);
  return Join({header, Bytes(8192 * 256, 0)});
}

std::string Replaced(std::string text, const std::regex& pattern, const std::string& with) {
  return std::regex_replace(text, pattern, with);
}

class LargeEntries : public ArchiveToolsTest {
 protected:
  void SetUp() override {
    ArchiveToolsTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Put("loose/noise.bin", Noise(mib + 1, 1));
    Put("loose/long.xex", LongLoadFile());
    Put("loose/long.sdx", LongSpartaDosFile());
    Put("loose/blank.atr", LongAtr());
    Put("loose/noise.xfd", Noise(8192 * 256, 2));
    // A ZIP behind a MiB of other bytes, as a self-extracting one is: known
    // only by the directory at its end.
    Put("cut.xex", LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA)));
    Put("loose/late.zip", Join({Noise(mib, 3), Made("zip -q -X inner.zip cut.xex", "inner.zip")}));
    Shell("gzip -c loose/noise.bin > loose/noise.bin.gz");
    Shell("cd loose && zip -q -0 -X ../members.zip " + Listed(names));
  }
  ProgramResult Run(const std::vector<std::string>& args) const { return RunTolvane(args, dir.path()); }

  const Lines names = {"noise.bin", "long.xex", "long.sdx", "blank.atr", "noise.xfd", "late.zip", "noise.bin.gz"};
};

TEST_F(LargeEntries, LinesAreThoseOfTheSameBytesReadWhole) {
  const ProgramResult loose = Run(WithFiles({"-batch", "-jobs", "2"}, "loose", names));
  const Lines expected = {
      "loose/noise.bin: Not an Atari 8-bit binary load format file",
      "loose/long.xex: Error:  Truncated file:  missing data in load block (3F00 bytes missing)",
      "loose/long.sdx: SpartaDOS X executable (40 blocks): Error:  Block at 1400F0 runs past the end of the file",
      "loose/blank.atr: disk image: ATR, 8192 sectors of 256 bytes, no file system recognised (boot: 0 sectors to 0000, init 0000)",
      "loose/noise.xfd: disk image: XFD, 8192 sectors of 256 bytes, no file system recognised (boot: 117 sectors to BD30, init 1EB7)",
      "loose/late.zip: archive: ZIP, 1 member",
      "loose/late.zip!cut.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)",
      "loose/noise.bin.gz: Not an Atari 8-bit binary load format file",
  };
  EXPECT_EQ(SplitLines(loose.out), expected);
  EXPECT_EQ(loose.status, 2);

  const ProgramResult members = Run({"-batch", "members.zip"});
  Lines lines = SplitLines(members.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "members.zip: archive: ZIP, 7 members");
  lines.erase(lines.begin());
  Lines renamed;
  for (const std::string& line : expected) renamed.push_back("members.zip!" + line.substr(std::string("loose/").size()));
  EXPECT_EQ(lines, renamed);
}

TEST_F(LargeEntries, ObjectsAreThoseOfTheSameBytesReadWhole) {
  const Lines loose = SplitLines(Run(WithFiles({"-batch", "-json", "-jobs", "2"}, "loose", names)).out);
  Lines members = SplitLines(Run({"-batch", "-json", "members.zip"}).out);
  ASSERT_EQ(loose.size(), 8u);
  ASSERT_EQ(members.size(), 9u);
  members.erase(members.begin());
  // A member has an archive and a path, and no time of its own.
  const std::regex member(",\"archive\":\"members.zip\",\"member\":\"[^\"]*\"");
  const std::regex time("\"mtime\":(null|\"[^\"]*\")");
  for (std::size_t i = 0; i < loose.size(); ++i) {
    SCOPED_TRACE(loose[i].substr(0, 60));
    std::string expected = Replaced(Replaced(loose[i], time, "\"mtime\":null"), std::regex("\"loose/"), "\"members.zip!");
    EXPECT_EQ(Replaced(members[i], member, ""), expected);
  }
  // The file read in part has the size and checksums of all its bytes.
  const Bytes noise = dir.Read("loose/noise.bin");
  const std::string hex = digest::Hex(digest::Sha1(noise));
  EXPECT_NE(loose.front().find(",\"size\":" + std::to_string(noise.size()) + ",\"crc32\":\""), std::string::npos);
  EXPECT_NE(loose.front().find(",\"sha1\":\"" + hex + "\""), std::string::npos) << loose.front();
}

}  // namespace
