// ATX images: sectors by the standard geometry in each density; which copy
// of a sector is read, and what the image's line tells of duplicates, weak
// bits, damaged and missing sectors; a file that passes one; each kind of
// damage of the structure.

#include "disk/AtxImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskTesting.h"
#include "disk/DiskImage.h"
#include "support/AtxWriter.h"
#include "support/DiskImageBuilder.h"

namespace {

// Builds disks in memory, writes them as ATX images with AtxWriter and reads them back through
// disk::OpenImage or, for files, disk::ReadDisk. What comes back falls into three grades: flawed
// sectors are faults of an image that stays readable, a broken structure is a single fault that
// makes it unreadable, and misplaced tracks or a wrong end are warnings. Tests prepare flaws on
// the writer before Build, or overwrite bytes of a finished image at fixed offsets. When no image
// is recognised, Open records a failure and returns an empty Image, so that a test never
// dereferences an empty optional.
disk::Image Open(const Bytes& bytes) {
  std::optional<disk::Image> image = disk::OpenImage("d.atx", bytes);
  EXPECT_TRUE(image);
  return image ? std::move(*image) : disk::Image{};
}

TEST(AtxImage, EverySectorInEachDensity) {
  // Over 40 tracks these are 18, 26 and 18 sectors a track, so both track layouts and both sector
  // sizes are covered.
  for (const auto& [size, count] : {std::pair<uint16_t, uint32_t>{128, 720}, {128, 1040}, {256, 720}}) {
    SCOPED_TRACE(std::to_string(count) + " x " + std::to_string(size));
    const DiskBuilder disk = Numbered(size, count);
    AtxWriter writer(disk);
    writer.Reversed(5);  // the order of the list does not matter to single copies
    const Bytes atx = writer.Build();
    // The name has no extension, so the image must be known by its bytes alone.
    EXPECT_TRUE(disk::LooksLikeImage("no name", atx));
    const disk::Image image = Open(atx);
    EXPECT_EQ(image.format, "ATX");
    // The message is evaluated only when the assertion fails, so faults[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(image.faults.empty()) << image.faults[0].text;
    EXPECT_TRUE(image.warnings.empty());
    ASSERT_EQ(image.sectorSize, size);
    ASSERT_EQ(image.sectorCount, count);
    // Sectors count from 1. ASSERT stops at the first wrong one, where EXPECT could report up to
    // 1,040 failures for a single shift.
    for (uint32_t number = 1; number <= count; ++number) ASSERT_EQ(SectorOf(image, number), disk.Sector(number)) << number;
    EXPECT_TRUE(image.flaws.empty());
  }
}

TEST(AtxImage, TheCopyReadAndTheFlawsOfTheImage) {
  const DiskBuilder disk = Numbered(128, 720);
  const Bytes other(128, 0xE5);
  AtxWriter writer(disk);
  writer.AddCopy(20, disk.Sector(20));                       // the same again: no flaw
  writer.AddCopy(21, other);                                 // differs: the first is read
  writer.Status(22, AtxWriter::crcError).AddCopy(22, other);  // the sound copy is read
  writer.Status(23, AtxWriter::crcError);                     // only a damaged copy, still read
  writer.Status(24, AtxWriter::missingData);                  // no data at all: zeros
  writer.Status(25, AtxWriter::deleted);
  writer.Status(26, AtxWriter::lostData);                     // a long sector reads as it is
  // Both offsets lie inside the 128 bytes of a sector, 0 being its first; the two neighbours are
  // then told as one range, 40-41.
  writer.Weak(40, 100).Weak(41, 0);
  // Three in a row and one apart, to show that runs are joined and single numbers listed: 700-702,
  // 710.
  writer.Remove(700).Remove(701).Remove(702).Remove(710);
  // Both copies of sector 30 are damaged and they differ; it is told as damaged, not as a
  // duplicate, and its first copy is read.
  writer.Status(30, AtxWriter::crcError).AddCopy(30, other, AtxWriter::crcError);
  // Duplicates in a track read in reverse: the first sound one in the list is read.
  writer.AddCopy(50, other).Reversed(2);
  const disk::Image image = Open(writer.Build());
  ASSERT_TRUE(image.Readable());
  // Each kind of flaw gives one line for the whole image, in a fixed order. Sector 22 is among the
  // duplicates and not the damaged ones, because its second copy is sound. Sectors 20 and 26
  // appear nowhere: an identical copy and a long sector are no flaws.
  EXPECT_EQ(FaultLines(image.faults),
            (std::vector<std::string>{"weak-sectors: weak bits in sectors 40-41, which read back differently each time",
                                      "duplicate-sectors: copies of sectors 21-22, 50 that differ; the first sound copy is read",
                                      "damaged-sectors: no sound copy of sectors 23-25, 30: each was read with an error (CRC, deleted or no data)",
                                      "missing-sectors: no copy of sectors 700-702, 710 at all; read as zeros"}));
  EXPECT_EQ(SectorOf(image, 20), disk.Sector(20));
  EXPECT_EQ(SectorOf(image, 21), disk.Sector(21));
  EXPECT_EQ(SectorOf(image, 22), other);
  EXPECT_EQ(SectorOf(image, 23), disk.Sector(23));
  // The list has an entry for sector 24 but no data, so it reads as zeros like sector 700, yet
  // counts as damaged and not as missing.
  EXPECT_EQ(SectorOf(image, 24), Bytes(128, 0));
  EXPECT_EQ(SectorOf(image, 26), disk.Sector(26));
  EXPECT_EQ(SectorOf(image, 30), disk.Sector(30));
  EXPECT_EQ(SectorOf(image, 40), disk.Sector(40));
  // Sector 50 lies in track 2, which holds 37 to 54. Reversing that track's list puts the added
  // copy ahead of the original, so the added one is read.
  EXPECT_EQ(SectorOf(image, 50), other);
  EXPECT_EQ(SectorOf(image, 700), Bytes(128, 0));
  EXPECT_EQ(image.FlawOf(20), disk::SectorFlaw::None);
  EXPECT_EQ(image.FlawOf(21), disk::SectorFlaw::Duplicate);
  EXPECT_EQ(image.FlawOf(23), disk::SectorFlaw::Damaged);
  EXPECT_EQ(image.FlawOf(40), disk::SectorFlaw::Weak);
  EXPECT_EQ(image.FlawOf(710), disk::SectorFlaw::Missing);
}

// A weak offset past the sector's end is no weak bit.
TEST(AtxImage, WeakBitsPastTheSectorAreNone) {
  // Offsets in a sector run from 0 to 127, so 128 is the first one outside.
  const DiskBuilder disk = Numbered(128, 720);
  const disk::Image image = Open(AtxWriter(disk).Weak(9, 128).Build());
  EXPECT_TRUE(image.faults.empty());
}

TEST(AtxImage, AFileThatPassesAFlawedSectorHasAFaultOfItsOwn) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  const std::vector<uint32_t> weak = dos.AddFile("WEAK.COM", Pattern(1000, 1));
  const std::vector<uint32_t> sound = dos.AddFile("SOUND.COM", Pattern(300, 2));
  const std::vector<uint32_t> missing = dos.AddFile("GONE.COM", Pattern(500, 3));
  const DiskBuilder disk = dos.Build();
  AtxWriter writer(disk);
  // The indices follow each file's own chain of sectors: the fourth sector of WEAK.COM and the
  // second of GONE.COM, both past the start of the file.
  writer.Weak(weak[3], 10).Remove(missing[1]);
  const std::optional<disk::Disk> read = disk::ReadDisk("d.atx", writer.Build());
  ASSERT_TRUE(read);
  const std::vector<std::string> lines = FileLines(read->listing);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "WEAK.COM [flawed-sector: sector " + std::to_string(weak[3]) + " has weak bits on the image]");
  EXPECT_EQ(lines[1], "SOUND.COM");
  // Searching at position 0 only tests how the line begins, so further faults may follow. They can
  // be expected here, since the lost sector reads as zeros, its link to the next sector included.
  EXPECT_EQ(lines[2].rfind("GONE.COM [flawed-sector: sector " + std::to_string(missing[1]) + " is not on the image]", 0), 0u)
      << lines[2];
  // Weak bits are told but cost no data: the stored bytes are returned in full.
  EXPECT_EQ(FileBytes(read->listing, "WEAK.COM"), Pattern(1000, 1));
}

TEST(AtxImage, DamageOfTheStructure) {
  const DiskBuilder disk = Numbered(128, 720);
  const Bytes atx = AtxWriter(disk).Build();
  // Works on a fresh copy each time, so every case differs from the sound image in one place only.
  const auto changed = [&](std::size_t at, std::initializer_list<uint8_t> values) {
    Bytes bytes = atx;
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  // The first track record: 32 bytes of header, the sector list at 32 (8 + 18 x 8), its data chunk after.
  const std::size_t track = 48;
  const std::size_t list = track + 32;
  // Numbers are stored low byte first, so FF FF FF 00 is 16777215. A sector list of length 16 has
  // room for its 8-byte header and one entry of 8 bytes, not 18. The byte at list + 4 is the
  // chunk's type, and the four bytes at list + 8 + 4 place the data of the first sector.
  const struct {
    const char* title;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"header cut", Bytes(atx.begin(), atx.begin() + 30), "in the ATX image, the header is cut short at 30 bytes"},
      {"density", changed(18, {3}), "in the ATX image, the header gives density 3, not 0, 1 or 2"},
      {"first record outside", changed(28, {0xFF, 0xFF, 0xFF, 0}), "in the ATX image, the first record is at 16777215, outside the file"},
      {"record past the end", changed(track, {0xFF, 0xFF, 0xFF, 0}), "in the ATX image, the record at 48 gives a length of 16777215, past the end of the file"},
      {"chunk past its record", changed(list, {0xFF, 0xFF, 0, 0}), "in the ATX image, a chunk of track 0 gives a length of 65535, outside its record"},
      {"sector list short", changed(list, {16, 0, 0, 0}), "in the ATX image, the sector list of track 0 is shorter than its 18 sectors"},
      {"no sector list", changed(list + 4, {0x00}), "in the ATX image, track 0 has no sector list"},
      {"data outside", changed(list + 8 + 4, {0xFF, 0xFF, 0, 0}), "in the ATX image, the data of sector 1 of track 0 lies outside its record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const disk::Image image = Open(c.bytes);
    EXPECT_FALSE(image.Readable());
    ASSERT_EQ(FaultLines(image.faults), std::vector<std::string>{"atx-structure: " + c.text});
    // An unreadable image hands out an empty sector, not one filled with zeros as for a missing
    // sector.
    EXPECT_TRUE(image.Sector(1).empty());
  }
}

TEST(AtxImage, TracksOutOfPlaceAndTheEndAreWarnings) {
  const DiskBuilder disk = Numbered(128, 720);
  Bytes atx = AtxWriter(disk).Build();
  // The record's length from its two low bytes, which is enough because 18 sectors of 128 bytes
  // are only 2,304 bytes plus headers. It also gives the place of the second record, 48 + record.
  const std::size_t record = atx[48] | atx[49] << 8;
  // The second track record says it is track 0 again; a record for track 45 and zero padding follow.
  atx[48 + record + 8] = 0;
  // Copies the first track's record before anything is appended, as inserting into atx may move
  // its bytes. Byte 8 of a record is its track number.
  Bytes extra(atx.begin() + 48, atx.begin() + 48 + static_cast<std::ptrdiff_t>(record));
  extra[8] = 45;
  atx.insert(atx.end(), extra.begin(), extra.end());
  atx.insert(atx.end(), 8, 0);
  const disk::Image image = Open(atx);
  ASSERT_TRUE(image.Readable());
  // The header was not updated, so it still gives the size from before the extra record and the 8
  // bytes of padding were added.
  EXPECT_EQ(FaultLines(image.warnings),
            (std::vector<std::string>{"image-end: the header gives the image's end at " + std::to_string(atx.size() - record - 8) +
                                          ", the file holds " + std::to_string(atx.size()) + " bytes",
                                      "atx-track: track 0 is stored twice; the first is read",
                                      "atx-track: track 45 lies beyond the 40 tracks of a disk, and is not read"}));
  // Track 1's record now claims to be track 0 and is passed over, which leaves sectors 19 to 36
  // without a copy.
  EXPECT_EQ(FaultLines(image.faults), std::vector<std::string>{"missing-sectors: no copy of sectors 19-36 at all; read as zeros"});
}

}  // namespace
