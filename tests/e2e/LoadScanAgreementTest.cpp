// The scan of a load file from memory reads every file as the program's report
// does: its verdict is what the program prints under -silent, and its segments,
// remarks and fault offsets are the offset, Block and remark lines of the plain
// report. Fixed shapes, then a seeded random set of segment streams.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "xex/LoadScan.h"
#include "support/LoadFileBuilder.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using xex::FaultCode;
using xex::RemarkCode;

// A file that is no load file gets its text without the \"Error:  \" prefix that the other faults
// carry.
std::string Verdict(const xex::LoadScan& scan) {
  const std::string name = "in.xex: ";
  if (scan.fault.code == FaultCode::NotLoadFile) return name + scan.fault.text + "\n";
  if (scan.fault.code != FaultCode::None) return name + "Error:  " + scan.fault.text + "\n";
  // A file of just the header has no verdict, and -silent ends its line.
  return scan.Sound() ? name + "Ok!\n" : name + "\n";
}

// Four digits are a minimum: an offset past $FFFF prints wider, and the buffer has room for all
// eight digits of a 32-bit value.
std::string Offset(uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "[%04X]", static_cast<unsigned>(offset));
  return text;
}

// The length is passed in rather than worked out here because an invalid range shows a wrapped
// one, which the caller computes.
std::string BlockLine(uint32_t first, uint32_t last, uint32_t length) {
  char text[40];
  std::snprintf(text, sizeof text, "Block:  %04X-%04X (%04X)", static_cast<unsigned>(first),
                static_cast<unsigned>(last), static_cast<unsigned>(length));
  return text;
}

// These lines start with blanks where others have \"Run  :\" or \"Init :\", which is why
// ReportLayout keeps them while it drops those.
std::string RemarkText(RemarkCode code) {
  switch (code) {
    case RemarkCode::RepeatedHeader:
      return "     :  Unexpected second 0xffff format header";
    case RemarkCode::PartialRunAddress:
      return "     :  Partial run address";
    case RemarkCode::SecondRunAddress:
      return "     :  Unexpected second run address";
    case RemarkCode::PartialInitAddress:
      return "     :  Partial init address";
  }
  return "";
}

// The plain report without its name line, Run, Init, Error and merge lines and
// its verdict: what is left is about the file's layout, one item a line, the
// offset column as an item of its own.
std::vector<std::string> ReportLayout(const std::string& report) {
  std::vector<std::string> items;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Binary file:", 0) == 0 || line.rfind("\t\t", 0) == 0 || line == "Ok!") continue;
    if (line.rfind("[", 0) == 0) {
      // The offset becomes an item before the rest of the line is judged, so it is kept even when
      // the line turns out to be a Run, Init or Error line. \"[0002] Run  : ...\" leaves just
      // \"[0002]\".
      items.push_back(line.substr(0, line.find(']') + 1));
      line.erase(0, line.find(']') + 2);
    }
    if (line.rfind("Run  :", 0) == 0 || line.rfind("Init :", 0) == 0 || line.rfind("Error:", 0) == 0) continue;
    items.push_back(line);
  }
  return items;
}

// The same from the scan, cutting the vectors out of each segment as the
// report does.
std::vector<std::string> ScanLayout(const xex::LoadScan& scan) {
  std::vector<std::string> items;
  // One cursor for the whole scan, moving only forward. Remarks must therefore come in segment
  // order and, within a segment, header, run, init; one out of place stops the cursor and the
  // lists no longer match.
  std::size_t remark = 0;
  const auto remarksOf = [&](std::size_t segment, auto wanted) {
    while (remark < scan.remarks.size() && scan.remarks[remark].segment == segment && wanted(scan.remarks[remark].code)) {
      // A repeated header has an offset of its own in the report, while the vector remarks stand
      // under the offset of their segment.
      if (scan.remarks[remark].code == RemarkCode::RepeatedHeader) items.push_back(Offset(scan.remarks[remark].offset));
      items.push_back(RemarkText(scan.remarks[remark++].code));
    }
  };
  const auto isHeader = [](RemarkCode code) { return code == RemarkCode::RepeatedHeader; };
  const auto isRun = [](RemarkCode code) {
    return code == RemarkCode::PartialRunAddress || code == RemarkCode::SecondRunAddress;
  };
  const auto isInit = [](RemarkCode code) { return code == RemarkCode::PartialInitAddress; };
  for (std::size_t index = 0; index < scan.segments.size(); ++index) {
    const xex::Segment& segment = scan.segments[index];
    // Headers read before a segment carry that segment's index, so they go ahead of its offset.
    remarksOf(index, isHeader);
    items.push_back(Offset(segment.offset));
    uint32_t first = segment.first;
    uint32_t last = segment.last;
    // Cuts $02E0-$02E1 out and leaves in first and last what is still to be shown. $0200-$03FF
    // gives Block 0200-02DF (00E0) at once and goes on as $02E2-$03FF.
    if (segment.TouchesRunVector()) {
      remarksOf(index, isRun);
      if (first >= 0x02E0 && last <= 0x02E1) continue;
      if (first >= 0x02E0) {
        first = 0x02E2;
      } else if (last <= 0x02E1) {
        last = 0x02DF;
      } else {
        items.push_back(BlockLine(first, 0x02DF, 0x02E0 - first));
        first = 0x02E2;
      }
    }
    // Nothing below $02E2 can be left here: a segment that reaches the init vector from below has
    // crossed the run vector and been cut already. So only the part above needs a line,
    // $02E4-$03FF (011C) in the same example.
    if (first <= 0x02E3 && last >= 0x02E2) {
      remarksOf(index, isInit);
      if (last > 0x02E3) items.push_back(BlockLine(0x02E4, last, last - 0x02E3));
      continue;
    }
    items.push_back(BlockLine(first, last, last - first + 1));
  }
  // Headers after the last segment carry the index one past it, which the loop never reaches.
  remarksOf(scan.segments.size(), isHeader);
  if (scan.fault.code != FaultCode::None) items.push_back(Offset(scan.fault.offset));
  return items;
}

// The faulty range's Block line, which the report prints before the error.
void AddFaultyBlock(const Bytes& file, const xex::LoadScan& scan, std::vector<std::string>& items) {
  // The four bytes read below are two address words, low byte first. The reads stay inside the
  // file only because these two faults are given when both words are present.
  if (scan.fault.code != FaultCode::InvalidRange && scan.fault.code != FaultCode::Truncated) return;
  const uint32_t at = scan.fault.offset;
  const uint32_t first = file[at] | file[at + 1] << 8;
  const uint32_t last = file[at + 2] | file[at + 3] << 8;
  // An invalid range shows the length its words give, in 16 bits.
  const uint32_t length = last < first ? (last - first + 1) & 0xFFFF : last - first + 1;
  // Goes after the fault's offset, which ScanLayout put last. For $3000-$2000 the length shown is
  // F001; a truncated $0000-$FFFF keeps its full 10000, since only invalid ranges are masked.
  items.push_back(BlockLine(first, last, length));
}

void ExpectAgreement(const Bytes& file, const std::string& title) {
  SCOPED_TRACE(title);
  TempDir dir;
  dir.Write("in.xex", file);
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  EXPECT_EQ(RunTolvane({"-silent", "in.xex"}, dir.path()).out, Verdict(scan));
  // With no header there is no layout to compare, so the verdict alone decides.
  if (scan.fault.code == FaultCode::NotLoadFile) return;
  std::vector<std::string> expected = ScanLayout(scan);
  AddFaultyBlock(file, scan, expected);
  EXPECT_EQ(ReportLayout(RunTolvane({"in.xex"}, dir.path()).out), expected);
}

// The parentheses matter: in braces the count and the value would be taken as two elements.
Bytes Repeat(std::size_t count, uint8_t value) { return Bytes(count, value); }

// The garbage runs of 1279 and 1280 bytes stand on either side of $500. The last shape crosses the
// vectors in different ways: one byte of each, a segment over both, one starting at $02E0, and one
// ending on it.
TEST(LoadScanAgreement, Shapes) {
  const LoadFileBuilder segment = LoadFileBuilder().Segment(0x2000, {1, 2, 3});
  const struct {
    const char* title;
    Bytes file;
  } shapes[] = {
      {"empty", {}},
      {"one $FF", {0xFF}},
      {"no header", LoadFileBuilder(false).Segment(0x2000, {1})},
      {"header only", LoadFileBuilder()},
      {"one segment", segment},
      {"repeated headers", LoadFileBuilder().Header().Header().Segment(0x2000, {1}).Header().Segment(0x3000, {1})},
      {"header at the end", LoadFileBuilder(segment).Header()},
      {"odd $FF tail", Join({segment, Repeat(5, 0xFF)})},
      {"one stray byte", Join({segment, {0x00}})},
      {"stray first address", LoadFileBuilder(segment).Word(0x3000)},
      {"stray word and a half", LoadFileBuilder(segment).Word(0x3000).Raw({0x30})},
      {"no data", LoadFileBuilder(segment).Word(0x3000).Word(0x3000)},
      {"garbage tail", Join({segment, Repeat(40, 0x1A)})},
      {"garbage of 1279", Join({LoadFileBuilder(), Repeat(1279, 0x1A)})},
      {"garbage of 1280", Join({LoadFileBuilder(), Repeat(1280, 0x1A)})},
      {"$0000-$0000 at the end", LoadFileBuilder(segment).Segment(0x0000, {0})},
      {"invalid range", LoadFileBuilder(segment).RawSegment(0x3000, 0x2FFF, Repeat(300, 0))},
      {"truncated", LoadFileBuilder(segment).RawSegment(0x3000, 0x30FF, Repeat(0x10, 0))},
      {"whole address space", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Repeat(0x10000, 0x60))},
      {"whole address space, truncated", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Repeat(0x100, 0x60))},
      {"vectors", LoadFileBuilder()
                      .Segment(0x02E1, {0x20})
                      .Run(0x2000)
                      .Segment(0x02E3, {0x20})
                      .Filled(0x0200, 0x200, 0)
                      .Filled(0x02E0, 0x20, 0)
                      .Filled(0x02C0, 0x21, 0)
                      .Filled(0x02E2, 1, 0)},
  };
  for (const auto& shape : shapes) ExpectAgreement(shape.file, shape.title);
}

// Segments around the places where the reader decides something.
uint16_t PickFirst(std::mt19937& random) {
  // The vectors with their neighbours, the edges of $D000-$D7FF, addresses of two equal bytes, and
  // both ends of memory. A third of the picks ignore the list and take any address.
  static constexpr uint16_t interesting[] = {0x0000, 0x02DE, 0x02E0, 0x02E1, 0x02E2, 0x02E3, 0x02E4,
                                             0x1A1A, 0xCFFF, 0xD000, 0xD7FF, 0xFF00, 0xFFFE, 0xFEFE};
  if (random() % 3 == 0) return static_cast<uint16_t>(random());
  return interesting[random() % std::size(interesting)];
}

Bytes RandomFile(std::mt19937& random) {
  // About one file in 16 lacks the header, to exercise the verdict for files that are no load
  // file.
  LoadFileBuilder file(random() % 16 != 0);
  const int items = static_cast<int>(random() % 8);
  for (int i = 0; i < items; ++i) {
    if (random() % 6 == 0) {
      file.Header();
      continue;
    }
    const uint16_t first = PickFirst(random);
    const uint32_t length = random() % 4 == 0 ? 1 : 1 + random() % 0x300;
    // Clamped so that the range never wraps: $FFFE with a length of 5 becomes $FFFE-$FFFF. The
    // data is then sized from the clamped end, so segments made in this loop are complete.
    const auto last = static_cast<uint16_t>(std::min<uint32_t>(0xFFFF, first + length - 1));
    Bytes data(uint32_t{last} - first + 1);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    file.RawSegment(first, last, data);
  }
  // Half of the files get one of four endings; the rest stop after their last item.
  switch (random() % 8) {
    case 0: {  // truncated
      const uint16_t first = PickFirst(random);
      // The range spans $41 addresses and gets at most $3F bytes, so it is short. From $FFFE the
      // end wraps to $003E, which makes it an invalid range instead.
      file.RawSegment(first, static_cast<uint16_t>(first + 0x40), Repeat(random() % 0x40, 0xEA));
      break;
    }
    case 1:  // invalid range
      file.RawSegment(0x3000, 0x2000, Repeat(random() % 0x600, 0));
      break;
    case 2: {  // a run of one repeated byte
      const auto fill = static_cast<uint8_t>(random() % 2 == 0 ? 0x1A : random());
      // Up to $51F bytes, so that some runs are longer than $500.
      file.Raw(Repeat(random() % 0x520, fill));
      break;
    }
    case 3:  // a few stray bytes
      file.Raw(Repeat(1 + random() % 5, static_cast<uint8_t>(random())));
      break;
    default:
      break;
  }
  return file;
}

TEST(LoadScanAgreement, SeededRandomStreams) {
  // A single generator feeds all the files, so each depends on the draws before it: random file 17
  // cannot be made alone, and one more draw in RandomFile changes the files that follow.
  std::mt19937 random(20240613);
  for (int i = 0; i < 300; ++i) ExpectAgreement(RandomFile(random), "random file " + std::to_string(i));
}

}  // namespace
