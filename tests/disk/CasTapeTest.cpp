// CAS tape images: records joined into tape files, each file checked as it
// was read, and what damage of a record or of the image does.

#include "disk/CasTape.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "DiskTesting.h"
#include "support/TapeImageBuilder.h"

namespace {

// Builds CAS images with TapeBuilder, reads them with disk::ReadCasTape and compares the files,
// faults and warnings that come back. Damage is told at two levels: what is wrong with a record
// goes to the file it belongs to, and a cut image goes to the reading as a whole. Cases() supplies
// a table that one test walks, with damage placed at offsets from RecordAt; the other tests look
// at file contents, partial counts, boot headers and cut images. A standard record here is 132
// bytes: the control byte at 2, 128 data bytes from 3 and the checksum at 131.
struct TapeCase {
  const char* what;
  Bytes image;
  std::vector<std::string> files;   // as FileLines gives them
  std::vector<std::string> faults;  // of the image
  std::vector<std::string> warnings;
};

// With its segment headers this is more than 256 and less than 384 bytes, so it fills two records
// and part of a third. Cases that damage record 1 count on there being a record after the first.
const Bytes program = LoadFileBuilder().Segment(0x2000, Pattern(300, 1)).Run(0x2000);

// Takes the image by value, so the caller's stays as it was; at() throws if an offset falls
// outside the image.
Bytes Damaged(Bytes image, std::size_t at, uint8_t value) {
  image.at(at) = value;
  return image;
}

std::string HexByte(unsigned value) {
  // Room for the dollar sign, two digits and the terminating zero; the mask keeps the value to two
  // digits.
  char text[4];
  std::snprintf(text, sizeof text, "$%02X", value & 0xFF);
  return text;
}

// Offsets into a tape built by TapeBuilder: the FUJI chunk, then each record's chunk.
constexpr std::size_t fujiChunk = 8 + 17;  // "Tolvane test tape"
// Gives the record's first byte, past the 8 bytes of its chunk header: 33 for index 0 and 173 for
// index 1. This holds only when the records directly follow the FUJI chunk and all have 132 bytes,
// so not after Baud or an extra Chunk.
std::size_t RecordAt(std::size_t index) { return fujiChunk + index * (8 + 132) + 8; }

std::vector<TapeCase> Cases() {
  const Bytes one = TapeBuilder().File(program);
  // Keeps 60 bytes of the second record. With the chunk header that makes the 68 bytes named in
  // the fault, whose offset is 165, the start of the chunk.
  const Bytes cut(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(RecordAt(1) + 60));
  // In the control byte case, $FC becomes $FB, so the bytes sum to one less than the stored $60:
  // the record has a checksum fault as well. In the last case two empty chunks with gaps of 9000
  // and a file with a leader of 0 add up to 18000, which is enough to begin file 2.
  return {
      {"a load file of three records", one, {"1"}, {}, {}},
      {"two files, each ended by its end-of-file record", TapeBuilder().File(program).File(Pattern(40, 2)), {"1", "2"}, {}, {}},
      {"a leader without an end-of-file record before it",
       TapeBuilder().Record(TapeRecord(0xFC, Pattern(128, 3)), 20000).File(program),
       {"1 [no-end-of-file: the file ends without its end-of-file record]", "2"},
       {},
       {}},
      {"a checksum that does not match", Damaged(one, RecordAt(0) + 131, static_cast<uint8_t>(one[RecordAt(0) + 131] ^ 0xFF)),
       {"1 [checksum: record 1 has the checksum " + HexByte(one[RecordAt(0) + 131] ^ 0xFF) + ", its bytes sum to " +
        HexByte(one[RecordAt(0) + 131]) + "]"},
       {},
       {}},
      {"a record cut by the end of the image", cut,
       {"1 [record-length: record 2 holds 60 bytes, not 132, and is left out] "
        "[no-end-of-file: the file ends without its end-of-file record]"},
       {"cut-chunk: the image ends inside the data chunk at offset " + std::to_string(RecordAt(1) - 8) + ", after 68 of its bytes"},
       {}},
      {"a control byte that is no record's", Damaged(TapeBuilder().File(program), RecordAt(1) + 2, 0xFB),
       {"1 [checksum: record 2 has the checksum $60, its bytes sum to $5F] "
        "[control-byte: record 2 has the control byte $FB, not $FC, $FA or $FE, and is left out]"},
       {},
       {}},
      {"turbo and signal chunks are told and skipped",
       TapeBuilder().Chunk("pwms", 0x0005, WordBytes(44100)).Chunk("pwmd", 0x2010, Pattern(50, 4)).Chunk("fsk ", 100, Pattern(8, 5)).File(program),
       {"1"},
       {},
       {"not-records: 3 chunks of signals that are no standard records (\"pwms\", \"pwmd\", \"fsk \") are not read"}},
      {"a lone end-of-file record is no file, and empty data chunks only stretch the gap",
       TapeBuilder().Record(TapeRecord(0xFE, {})).Record(TapeRecord(0xFC, Pattern(128, 6))).Record({}, 9000).Record({}, 9000).File(program, 0),
       {"1 [no-end-of-file: the file ends without its end-of-file record]", "2"},
       {},
       {}},
  };
}

TEST(CasTape, RecordsMakeFilesAndDamageIsTold) {
  for (const TapeCase& tape : Cases()) {
    SCOPED_TRACE(tape.what);
    ASSERT_TRUE(disk::IsCasTape(tape.image));
    const disk::TapeReading reading = disk::ReadCasTape(tape.image);
    const std::vector<std::string> lines = FileLines(reading.listing);
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), tape.files.size());
    // Only the start of a line is compared, as long as the expected text, so a line may go on with
    // more faults than the table gives.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, tape.files[i].size()), tape.files[i]);
    EXPECT_EQ(FaultLines(reading.faults), tape.faults);
    EXPECT_EQ(FaultLines(reading.warnings), tape.warnings);
  }
}

TEST(CasTape, AFileIsTheDataOfItsRecords) {
  const Bytes partial = Pattern(40, 7);
  const disk::TapeReading reading = disk::ReadCasTape(TapeBuilder().File(program).File(partial).bytes());
  ASSERT_EQ(reading.listing.files.size(), 2u);
  EXPECT_EQ(reading.listing.files[0].bytes, program);
  EXPECT_EQ(reading.listing.files[0].sectors, 4u);  // three data records and the end-of-file record
  EXPECT_EQ(reading.listing.files[1].bytes, partial);
  // Four records of the first file and two of the second: one partial record and its end-of-file
  // record.
  EXPECT_EQ(reading.listing.tape->records, 6u);
  EXPECT_EQ(reading.listing.tape->description, "Tolvane test tape");
  EXPECT_FALSE(reading.listing.tape->boot);
}

TEST(CasTape, APartialRecordsCountOutsideOneTo127IsAFault) {
  for (const uint8_t count : {uint8_t{0}, uint8_t{128}, uint8_t{200}}) {
    Bytes data = Pattern(128, 8);
    data[0] = data[1] = 0xFF;  // no boot header
    // A partial record keeps its count in the last of the 128 data bytes, which is byte 130 of the
    // record.
    data[127] = count;
    const disk::TapeReading reading = disk::ReadCasTape(TapeBuilder().Record(TapeRecord(0xFA, data)).Record(TapeRecord(0xFE, {})).bytes());
    ASSERT_EQ(reading.listing.files.size(), 1u);
    EXPECT_EQ(FileLines(reading.listing)[0],
              "1 [partial-count: record 1 gives a count of " + std::to_string(count) + " bytes, not 1 to 127]");
    // The count is still used, but held to 127, since the last data byte is the count itself: 0
    // gives an empty file that is still listed, 128 and 200 both give 127 bytes.
    EXPECT_EQ(reading.listing.files[0].bytes.size(), std::min<std::size_t>(count, 127));
  }
}

TEST(CasTape, ABootFileIsToldWithWhatItLoads) {
  // The header takes 6 bytes, so the file is exactly 384 bytes, the three full records its header
  // asks for.
  const Bytes boot = Join({BootHeader(3, 0x0700, 0x0706), Pattern(3 * 128 - 6, 9)});
  disk::TapeReading reading = disk::ReadCasTape(TapeBuilder().File(boot).File(program).bytes());
  ASSERT_TRUE(reading.listing.tape->boot);
  EXPECT_EQ(reading.listing.tape->boot->records, 3);
  EXPECT_EQ(reading.listing.tape->boot->load, 0x0700);
  EXPECT_EQ(reading.listing.tape->boot->init, 0x0706);
  EXPECT_EQ(FileLines(reading.listing), (std::vector<std::string>{"1", "2"}));

  // A header that asks for more records than the file holds cannot boot.
  const Bytes shortBoot = Join({BootHeader(5, 0x0700, 0x0706), Pattern(2 * 128 - 6, 9)});
  reading = disk::ReadCasTape(TapeBuilder().File(shortBoot).bytes());
  EXPECT_EQ(FileLines(reading.listing),
            std::vector<std::string>{"1 [boot-count: the boot header gives 5 records, the file holds 2]"});

  // A load file, a BASIC program (records 0) and a header below page 4 are no boot files.
  for (const Bytes& first : {program, Join({{0x00, 0x00, 0x20, 0x01}, Pattern(200, 3)}),
                             Join({BootHeader(2, 0x0300, 0x0306), Pattern(200, 3)})}) {
    // Each of these is the first file on its tape, the place where the boot file above was found,
    // so only its opening bytes can rule it out.
    EXPECT_FALSE(disk::ReadCasTape(TapeBuilder().File(first).bytes()).listing.tape->boot);
  }
}

TEST(CasTape, AnImageCutAnywhereNeverReadsPastItsEnd) {
  const Bytes whole = TapeBuilder().File(program).File(Pattern(40, 2));
  // Starts at 8 so that the header of the first chunk is whole, and stops one byte short of the
  // full tape.
  for (std::size_t size = 8; size < whole.size(); ++size) {
    // A copy of its own, so that a read past the cut cannot quietly find the rest of the tape
    // there.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    const disk::TapeReading reading = disk::ReadCasTape(cut);
    std::size_t bytes = 0;
    for (const disk::DiskFile& file : reading.listing.files) bytes += file.bytes.size();
    // A cut may lose data but must not add any: the two files together hold no more than the whole
    // tape does.
    EXPECT_LE(bytes, program.size() + 40) << size;
    // Every cut but one at a chunk's end is told.
    if (!reading.faults.empty()) {
      EXPECT_EQ(disk::FaultWord(reading.faults[0].code), "cut-chunk");
    }
  }
}

}  // namespace
