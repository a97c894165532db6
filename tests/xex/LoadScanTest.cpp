// The scan of a load file: its segments, remarks and the fault that ends it.
// That it reads every file as the program's own report does is shown end to
// end (tests/e2e/LoadScanAgreementTest.cpp).

#include "xex/LoadScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace {

using xex::FaultCode;
using xex::RemarkCode;

// An expected segment. The offset is that of its two address words, after any repeated headers,
// and the data starts four bytes later. The last address is inclusive.
struct SegmentRow {
  uint32_t offset;
  uint32_t dataOffset;
  uint16_t first;
  uint16_t last;
  bool afterRepeatedHeader;
};

// An expected remark. The segment is an index from 0; for a repeated header it is the index the
// next segment would get, even when the file ends before one comes.
struct RemarkRow {
  RemarkCode code;
  uint32_t offset;
  std::size_t segment;
};

// One file with all that its scan should give. A row without a fault has offset 0 and an empty
// text.
struct ScanCase {
  const char* name;
  Bytes file;
  std::vector<SegmentRow> segments;
  std::vector<RemarkRow> remarks;
  FaultCode fault;
  uint32_t faultOffset;
  std::string faultText;
};

// Takes the bytes by value, so the caller's file stays as it was and the longer copy is returned.
Bytes Padded(Bytes bytes, std::size_t count, uint8_t fill) {
  bytes.insert(bytes.end(), count, fill);
  return bytes;
}

// The table is built on the first call and shared afterwards. Its rows cover each way a file can
// end, pairs on either side of a limit (1279 and 1280 fill bytes), and the remarks on vectors that
// are stored in part or more than once.
const std::vector<ScanCase>& Cases() {
  // In the first row the header takes 2 bytes and the address words 4, so data starts at 6; after
  // 0x100 bytes the next segment is at 0x106 and its data at 0x10A. In the row of 1280 fill bytes,
  // four become the words $1A1A-$1A1A and one the data; the 1275 left (0x4FB) are fewer than 1280
  // and count as garbage. In the odd $FF tail, bytes 7 and 8 are a repeated header, and the single
  // byte at 9 is half a start address.
  static const std::vector<ScanCase> cases{
      {"two segments", LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Run(0x2000),
       {{2, 6, 0x2000, 0x20FF, false}, {0x106, 0x10A, 0x02E0, 0x02E1, false}}, {}, FaultCode::None, 0, ""},
      {"header only", LoadFileBuilder(), {}, {}, FaultCode::None, 0, ""},
      {"empty", {}, {}, {}, FaultCode::NotLoadFile, 0, "Not an Atari 8-bit binary load format file"},
      {"one byte", {0xFF}, {}, {}, FaultCode::NotLoadFile, 0, "Not an Atari 8-bit binary load format file"},
      {"no header", LoadFileBuilder(false).Filled(0x2000, 4, 0), {}, {}, FaultCode::NotLoadFile, 0,
       "Not an Atari 8-bit binary load format file"},
      {"repeated headers", LoadFileBuilder().Header().Filled(0x2000, 1, 0).Header().Header().Filled(0x3000, 1, 0),
       {{4, 8, 0x2000, 0x2000, true}, {0xD, 0x11, 0x3000, 0x3000, true}},
       {{RemarkCode::RepeatedHeader, 2, 0}, {RemarkCode::RepeatedHeader, 9, 1}, {RemarkCode::RepeatedHeader, 0xB, 1}},
       FaultCode::None, 0, ""},
      {"repeated header ends the file", LoadFileBuilder().Filled(0x2000, 1, 0).Header(),
       {{2, 6, 0x2000, 0x2000, false}}, {{RemarkCode::RepeatedHeader, 7, 1}}, FaultCode::EndOfFile, 9,
       "Unexpected end of file"},
      {"odd $FF tail", Padded(LoadFileBuilder().Filled(0x2000, 1, 0), 3, 0xFF), {{2, 6, 0x2000, 0x2000, false}},
       {{RemarkCode::RepeatedHeader, 7, 1}}, FaultCode::EndInFirstAddress, 9,
       "Unexpected end of file in load range start address"},
      {"whole first word, nothing more", LoadFileBuilder().Word(0x2000), {}, {}, FaultCode::EndInFirstAddress, 2,
       "Unexpected end of file in load range start address"},
      {"cut in the last word", LoadFileBuilder().Word(0x2000).Raw({0x00}), {}, {}, FaultCode::EndInLastAddress, 2,
       "Unexpected end of file in load range end address"},
      {"no data after the words", LoadFileBuilder().Word(0x2000).Word(0x2000), {}, {}, FaultCode::EndInLastAddress,
       2, "Unexpected end of file in load range end address"},
      {"garbage fill", Padded(LoadFileBuilder().Filled(0x2000, 1, 0), 16, 0x1A), {{2, 6, 0x2000, 0x2000, false}},
       {}, FaultCode::GarbageFill, 7, "Apparent garbage fill at end of file (0010 bytes)"},
      {"garbage fill of 1279 bytes", Padded(LoadFileBuilder(), 1279, 0x1A), {}, {}, FaultCode::GarbageFill, 2,
       "Apparent garbage fill at end of file (04FF bytes)"},
      {"1280 bytes are a segment", Padded(LoadFileBuilder(), 1280, 0x1A), {{2, 6, 0x1A1A, 0x1A1A, false}}, {},
       FaultCode::GarbageFill, 7, "Apparent garbage fill at end of file (04FB bytes)"},
      {"a byte of $4040 with 64 KiB after it is a segment",
       LoadFileBuilder().Filled(0x4040, 1, 0x40).Filled(0x5000, 0x8000, 1).Filled(0x5000, 0x8000, 2),
       {{2, 6, 0x4040, 0x4040, false}, {7, 0xB, 0x5000, 0xCFFF, false}, {0x800B, 0x800F, 0x5000, 0xCFFF, false}},
       {}, FaultCode::None, 0, ""},
      {"invalid range", LoadFileBuilder().RawSegment(0x2000, 0x1FFF, Bytes(250, 0)), {}, {}, FaultCode::InvalidRange,
       2, "250 bytes in file after invalid load range"},
      {"truncated", LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0)), {}, {}, FaultCode::Truncated, 2,
       "Truncated file:  missing data in load block (0080 bytes missing)"},
      {"whole address space, truncated", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Bytes(0x10, 0)), {}, {},
       FaultCode::Truncated, 2, "Truncated file:  missing data in load block (FFF0 bytes missing)"},
      {"whole address space", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Bytes(0x10000, 0)),
       {{2, 6, 0x0000, 0xFFFF, false}}, {}, FaultCode::None, 0, ""},
      {"vectors", LoadFileBuilder().Filled(0x02E1, 1, 0x20).Run(0x2000).Filled(0x02E3, 1, 0x20).Filled(0x0200, 0x200, 0),
       {{2, 6, 0x02E1, 0x02E1, false},
        {7, 0xB, 0x02E0, 0x02E1, false},
        {0xD, 0x11, 0x02E3, 0x02E3, false},
        {0x12, 0x16, 0x0200, 0x03FF, false}},
       {{RemarkCode::PartialRunAddress, 2, 0},
        {RemarkCode::SecondRunAddress, 7, 1},
        {RemarkCode::PartialInitAddress, 0xD, 2},
        {RemarkCode::SecondRunAddress, 0x12, 3}},
       FaultCode::None, 0, ""},
      {"partial vectors at the range ends", LoadFileBuilder().Filled(0x0200, 0xE1, 0).Filled(0x02E2, 1, 0),
       {{2, 6, 0x0200, 0x02E0, false}, {0xE7, 0xEB, 0x02E2, 0x02E2, false}},
       {{RemarkCode::PartialRunAddress, 2, 0}, {RemarkCode::PartialInitAddress, 0xE7, 1}}, FaultCode::None, 0, ""},
  };
  return cases;
}

TEST(LoadScan, SegmentsRemarksAndFaults) {
  for (const ScanCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const xex::LoadScan scan = xex::ScanLoadFile(c.file);
    EXPECT_EQ(scan.fileSize, c.file.size());
    // The sizes must match before the loop indexes both lists; a mismatch ends the test here.
    ASSERT_EQ(scan.segments.size(), c.segments.size());
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(scan.segments[i].offset, c.segments[i].offset);
      EXPECT_EQ(scan.segments[i].dataOffset, c.segments[i].dataOffset);
      EXPECT_EQ(scan.segments[i].first, c.segments[i].first);
      EXPECT_EQ(scan.segments[i].last, c.segments[i].last);
      EXPECT_EQ(scan.segments[i].afterRepeatedHeader, c.segments[i].afterRepeatedHeader);
    }
    ASSERT_EQ(scan.remarks.size(), c.remarks.size());
    for (std::size_t i = 0; i < c.remarks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(scan.remarks[i].code, c.remarks[i].code);
      EXPECT_EQ(scan.remarks[i].offset, c.remarks[i].offset);
      EXPECT_EQ(scan.remarks[i].segment, c.remarks[i].segment);
    }
    EXPECT_EQ(scan.fault.code, c.fault);
    EXPECT_EQ(scan.fault.offset, c.faultOffset);
    EXPECT_EQ(xex::FaultText(scan.fault), c.faultText);
    // A scan is sound only with no fault and at least one segment. A file of just the header has
    // no fault but is not sound, and an empty file is neither sound nor header only, since it has
    // a fault.
    EXPECT_EQ(scan.Sound(), c.fault == FaultCode::None && !c.segments.empty());
    EXPECT_EQ(scan.HeaderOnly(), c.fault == FaultCode::None && c.segments.empty());
  }
}

// Each fault and remark is a row of its table, in the order of the codes; a
// sentence has a blank for its count exactly when the row shows one, and each
// fault but None has a word of its own.
TEST(LoadScan, FaultAndRemarkTables) {
  // The words of the rows already passed, so that each new one can be checked against them for a
  // duplicate.
  std::vector<std::string_view> words;
  for (std::size_t index = 0; index < xex::faultTable.size(); ++index) {
    const xex::FaultRow& row = xex::faultTable[index];
    SCOPED_TRACE(row.sentence);
    // A code can serve as the index of its row only while the table keeps the order of the
    // enumeration.
    EXPECT_EQ(static_cast<std::size_t>(row.code), index);
    EXPECT_EQ(row.sentence.find("{}") != std::string_view::npos, row.form != xex::CountForm::None);
    // The row for no fault is left out here, so its word may be empty and is not compared with the
    // others.
    if (row.code == FaultCode::None) continue;
    EXPECT_FALSE(row.word.empty());
    EXPECT_EQ(std::count(words.begin(), words.end(), row.word), 0);
    words.push_back(row.word);
  }
  for (std::size_t index = 0; index < xex::remarkTable.size(); ++index) {
    EXPECT_EQ(static_cast<std::size_t>(xex::remarkTable[index].code), index);
    EXPECT_FALSE(xex::remarkTable[index].text.empty());
  }
  // The counts as the report has always shown them: four hex digits at least, or decimal.
  EXPECT_EQ(xex::FaultText({FaultCode::GarbageFill, 0, 0, 0, 0x1F}), "Apparent garbage fill at end of file (001F bytes)");
  EXPECT_EQ(xex::FaultText({FaultCode::InvalidRange, 0, 0, 0, 1234}), "1234 bytes in file after invalid load range");
  // Four digits are a minimum width, not a limit: 0x1F is filled up to 001F, while 0x12345 keeps
  // all five digits.
  EXPECT_EQ(xex::FaultText({FaultCode::Truncated, 0, 0, 0, 0x12345}),
            "Truncated file:  missing data in load block (12345 bytes missing)");
}

TEST(LoadScan, SegmentQuestions) {
  const xex::Segment whole{0, 0, 0x0000, 0xFFFF, false};
  // The length of the full range is one more than 16 bits can hold, so it must be computed in a
  // wider type or it would wrap to 0.
  EXPECT_EQ(whole.Length(), 0x10000u);
  EXPECT_TRUE(whole.TouchesRunVector() && whole.TouchesInitVector() && whole.TouchesHardware());
  // Starting at $0000 is not enough: only the range $0000-$0000 is padding.
  EXPECT_FALSE(whole.IsPadding());

  const xex::Segment padding{0, 0, 0x0000, 0x0000, false};
  EXPECT_TRUE(padding.IsPadding());
  // Padding still has one data byte in the file, which a reader has to step over although nothing
  // is loaded.
  EXPECT_EQ(padding.Length(), 1u);

  // Each vector and the register range, touched by one byte at either end.
  struct Touch {
    uint16_t first;
    uint16_t last;
    bool run;
    bool init;
    bool hardware;
  };
  // The rows come in at each border from both sides. $02DF-$02E0 reaches the run vector with its
  // last byte, $02E1-$02E2 touches both vectors with one byte each, and $0200-$02DF and
  // $02E4-$CFFF stop just short on either side.
  for (const Touch& t : {Touch{0x02DF, 0x02E0, true, false, false}, Touch{0x02E1, 0x02E2, true, true, false},
                         Touch{0x02E3, 0x02FF, false, true, false}, Touch{0x0200, 0x02DF, false, false, false},
                         Touch{0x02E4, 0xCFFF, false, false, false}, Touch{0xCFFF, 0xD000, false, false, true},
                         Touch{0xD7FF, 0xD800, false, false, true}, Touch{0xD800, 0xFFFF, false, false, false}}) {
    const xex::Segment segment{0, 0, t.first, t.last, false};
    SCOPED_TRACE(t.first);
    EXPECT_EQ(segment.TouchesRunVector(), t.run);
    EXPECT_EQ(segment.TouchesInitVector(), t.init);
    EXPECT_EQ(segment.TouchesHardware(), t.hardware);
    EXPECT_TRUE(segment.Holds(t.first) && segment.Holds(t.last));
    // No row starts at $0000, so the address before the first does not wrap around to $FFFF.
    EXPECT_FALSE(segment.Holds(static_cast<uint16_t>(t.first - 1)));
  }
}

// A source that delivers only so many bytes of a file that is longer, as a
// file that shrank while it was read; refilled a few bytes at a time, so that
// requests cross the window.
class ShrunkSource final : public xex::ByteSource {
 public:
  // Keeps a reference to the bytes, not a copy, so the file has to outlive the source.
  ShrunkSource(const Bytes& bytes, std::size_t delivered) : bytes(bytes), delivered(delivered) {}

 private:
  // Fills the window of the base class and returns the requested part of it. Near the end the
  // result is shorter than the request, and past the end it is empty; that is how the reader
  // learns that bytes are missing.
  std::span<const uint8_t> Refill(uint32_t offset, uint32_t count) override {
    // At least three bytes are taken, up to the delivered end. With 0x1A bytes delivered, a
    // request for 4 at 0x18 ends at 0x1A and gives 2.
    const std::size_t end = std::min<std::size_t>(delivered, offset + std::max<uint32_t>(count, 3));
    // The test must come first, because a subspan that starts beyond the file's bytes is
    // undefined.
    window = offset < end ? std::span<const uint8_t>(bytes).subspan(offset, end - offset) : std::span<const uint8_t>();
    // Window and start offset belong together: a new window with the old start would give bytes
    // from the wrong place in the file.
    windowStart = offset;
    // The window may hold more than was asked for; a request for one byte leaves two more in it,
    // but only the one is returned.
    return window.subspan(0, std::min<std::size_t>(count, window.size()));
  }

  const Bytes& bytes;
  std::size_t delivered;
};

// The second segment's words are at 0x16 and its data at 0x1A. The three sources therefore end
// after 0, 1 and 0x66 of its 0x100 data bytes, and 0x100, 0xFF and 0x9A are missing.
TEST(LoadReader, BytesThatNeverComeAreMissing) {
  const Bytes file = LoadFileBuilder().Filled(0x2000, 0x10, 0xEA).Filled(0x3000, 0x100, 0x60);
  for (const std::size_t delivered : {std::size_t{0x1A}, std::size_t{0x1B}, std::size_t{0x80}}) {
    SCOPED_TRACE(delivered);
    ShrunkSource source(file, delivered);
    // The reader is told the full size of the file, so by that size the second segment is
    // complete; the shortage shows only when its data is read.
    xex::LoadReader reader(source, static_cast<uint32_t>(file.size()));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Current().first, 0x2000);
    EXPECT_EQ(reader.Data().size(), 0x10u);
    EXPECT_FALSE(reader.Next());
    // The segment that broke off does not count as read.
    EXPECT_EQ(reader.SegmentsRead(), 1u);
    const xex::Fault& fault = reader.LastFault();
    EXPECT_EQ(fault.code, FaultCode::Truncated);
    EXPECT_EQ(fault.offset, 0x16u);
    char expected[96];
    // The cast makes the argument match the %lX conversion, whatever type std::size_t is on the
    // platform.
    std::snprintf(expected, sizeof expected, "Truncated file:  missing data in load block (%04lX bytes missing)",
                  static_cast<unsigned long>(0x100 - (delivered - 0x1A)));
    EXPECT_EQ(xex::FaultText(fault), expected);
  }
}

}  // namespace
