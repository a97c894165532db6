#include "xex/LoadScan.h"

#include <cstdio>

namespace xex {

namespace {

// Short runs of one repeated byte at the end of a file are padding left by
// disk and transfer tools, not a segment.
constexpr uint32_t garbageFillLimit = 0x4FF;

// The file read a word at a time, as the report reads it: a word cut short by
// the end of the file takes its one byte and reads 0 for the other.
class WordCursor {
 public:
  explicit WordCursor(std::span<const uint8_t> file) : file(file) {}
  uint32_t Position() const { return position; }
  uint32_t Left() const { return static_cast<uint32_t>(file.size()) - position; }
  uint16_t ReadWord() {
    const uint16_t low = ReadByte();
    const uint16_t high = ReadByte();
    return static_cast<uint16_t>(low | high << 8);
  }
  void Skip(uint32_t count) { position += count; }

 private:
  uint8_t ReadByte() { return position < file.size() ? file[position++] : 0; }

  std::span<const uint8_t> file;
  uint32_t position = 0;
};

template <typename... Values>
std::string Format(const char* format, Values... values) {
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

Fault MakeFault(FaultCode code, uint32_t offset, std::string text) {
  return Fault{code, offset, 0, 0, std::move(text)};
}

Fault MakeRangeFault(FaultCode code, const Segment& segment, std::string text) {
  return Fault{code, segment.offset, segment.first, segment.last, std::move(text)};
}

void NoteVectorRemarks(LoadScan& scan, const Segment& segment, bool& runVectorSeen) {
  const std::size_t index = scan.segments.size();
  if (segment.TouchesRunVector()) {
    if (segment.first == runVector + 1 || segment.last == runVector)
      scan.remarks.push_back({RemarkCode::PartialRunAddress, segment.offset, index});
    if (runVectorSeen) scan.remarks.push_back({RemarkCode::SecondRunAddress, segment.offset, index});
    runVectorSeen = true;
  }
  if (segment.TouchesInitVector() && (segment.first == initVector + 1 || segment.last == initVector))
    scan.remarks.push_back({RemarkCode::PartialInitAddress, segment.offset, index});
}

// Reads the segment at the cursor into scan. Returns 0 with scan.fault set when
// the reading ends there.
int ScanSegment(WordCursor& cursor, LoadScan& scan, bool& runVectorSeen, ScanRules rules) {
  const uint32_t size = scan.fileSize;
  Segment segment;
  for (;;) {
    segment.offset = cursor.Position();
    if (cursor.Left() == 0) {
      scan.fault = MakeFault(FaultCode::EndOfFile, segment.offset, "Unexpected end of file");
      return 0;
    }
    const bool wholeWordLeft = cursor.Left() >= 2;
    segment.first = cursor.ReadWord();
    if (!wholeWordLeft || segment.first != headerWord) break;
    scan.remarks.push_back({RemarkCode::RepeatedHeader, segment.offset, scan.segments.size()});
    segment.afterRepeatedHeader = true;
  }
  if (cursor.Left() == 0) {
    scan.fault = MakeFault(FaultCode::EndInFirstAddress, segment.offset,
                           "Unexpected end of file in load range start address");
    return 0;
  }
  segment.last = cursor.ReadWord();
  if (cursor.Left() == 0) {
    scan.fault =
        MakeFault(FaultCode::EndInLastAddress, segment.offset, "Unexpected end of file in load range end address");
    return 0;
  }
  segment.dataOffset = cursor.Position();

  // The bytes from the segment's words to the end, counted in full: a file of
  // more than 64 KiB is no short run of padding at its end.
  const uint32_t rest = size - segment.dataOffset + 4;
  const bool oneRepeatedByte = segment.first == segment.last && (segment.first >> 8) == (segment.first & 0xFF);
  if (rules.garbageFillEnds && oneRepeatedByte && segment.first != 0 && rest <= garbageFillLimit) {
    scan.fault = MakeFault(FaultCode::GarbageFill, segment.offset,
                           Format("Apparent garbage fill at end of file (%04X bytes)", static_cast<unsigned>(rest)));
    return 0;
  }
  if (segment.last < segment.first) {
    scan.fault = MakeRangeFault(FaultCode::InvalidRange, segment,
                                Format("%ld bytes in file after invalid load range", static_cast<long>(cursor.Left())));
    return 0;
  }
  if (segment.Length() > cursor.Left()) {
    const long missing = static_cast<long>(segment.Length() - cursor.Left());
    scan.fault = MakeRangeFault(FaultCode::Truncated, segment,
                                Format("Truncated file:  missing data in load block (%04lX bytes missing)", missing));
    return 0;
  }
  cursor.Skip(segment.Length());
  NoteVectorRemarks(scan, segment, runVectorSeen);
  scan.segments.push_back(segment);
  return 1;
}

}  // namespace

LoadScan ScanLoadFile(std::span<const uint8_t> file, ScanRules rules) {
  LoadScan scan;
  scan.fileSize = static_cast<uint32_t>(file.size());
  WordCursor cursor(file);
  if (cursor.Left() < 2 || cursor.ReadWord() != headerWord) {
    scan.fault = MakeFault(FaultCode::NotLoadFile, 0, "Not an Atari 8-bit binary load format file");
    return scan;
  }
  bool runVectorSeen = false;
  while (cursor.Left() > 0) {
    if (!ScanSegment(cursor, scan, runVectorSeen, rules)) break;
  }
  return scan;
}

}  // namespace xex
