#include "xex/LoadScan.h"

#include <cstdio>

namespace xex {

namespace {

// A segment that reads as garbage fill ends the reading only when it starts
// at most $4FF bytes before the end of the file. The limit counts bytes, not
// addresses: padding runs only to the end of a tool's last block (at most 127
// bytes for XMODEM's blocks of 128, 1,023 for XMODEM-1K's), so further from
// the end such a segment is one that loads.
constexpr uint32_t garbageFillLimit = 0x4FF;

Fault MakeFault(FaultCode code, uint32_t offset, uint32_t count = 0) { return Fault{code, offset, 0, 0, count}; }

Fault MakeRangeFault(FaultCode code, const Segment& segment, uint32_t count) {
  return Fault{code, segment.offset, segment.first, segment.last, count};
}

}  // namespace

std::string_view FaultWord(FaultCode code) { return faultTable[static_cast<std::size_t>(code)].word; }

std::string FaultText(const Fault& fault) {
  const FaultRow& row = faultTable[static_cast<std::size_t>(fault.code)];
  const std::size_t blank = row.sentence.find("{}");
  if (row.form == CountForm::None || blank == std::string_view::npos) return std::string(row.sentence);
  char count[16];
  std::snprintf(count, sizeof count, row.form == CountForm::Hex ? "%04lX" : "%lu",
                static_cast<unsigned long>(fault.count));
  std::string text(row.sentence.substr(0, blank));
  text += count;
  text += row.sentence.substr(blank + 2);
  return text;
}

std::string FaultLine(const Fault& fault) {
  char offset[16];
  std::snprintf(offset, sizeof offset, "[%04lX] ", static_cast<unsigned long>(fault.offset));
  return offset + ("Error:  " + FaultText(fault));
}

std::string_view RemarkText(RemarkCode code) { return remarkTable[static_cast<std::size_t>(code)].text; }

LoadReader::LoadReader(ByteSource& source, uint32_t size, ScanRules rules)
    : source(source), size(size), rules(rules) {}

// A word cut short by the end of the file takes its one byte and reads 0 for
// the other.
uint16_t LoadReader::ReadWord() {
  const std::span<const uint8_t> word = source.At(position, std::min<uint32_t>(2, Left()));
  position += std::min<uint32_t>(2, Left());
  const uint16_t low = word.size() > 0 ? word[0] : 0;
  const uint16_t high = word.size() > 1 ? word[1] : 0;
  return static_cast<uint16_t>(low | high << 8);
}

bool LoadReader::Stop(Fault stop) {
  fault = stop;
  stopped = true;
  return false;
}

void LoadReader::NoteVectorRemarks() {
  if (segment.TouchesRunVector()) {
    if (segment.first == runVector + 1 || segment.last == runVector)
      remarks.push_back({RemarkCode::PartialRunAddress, segment.offset, segmentsRead});
    if (runVectorSeen) remarks.push_back({RemarkCode::SecondRunAddress, segment.offset, segmentsRead});
    runVectorSeen = true;
  }
  if (segment.TouchesInitVector() && (segment.first == initVector + 1 || segment.last == initVector))
    remarks.push_back({RemarkCode::PartialInitAddress, segment.offset, segmentsRead});
}

bool LoadReader::Next() {
  remarks.clear();
  if (stopped) return false;
  if (!started) {
    started = true;
    if (Left() < 2 || ReadWord() != headerWord)
      return Stop(MakeFault(FaultCode::NotLoadFile, 0));
  }
  if (Left() == 0) {
    stopped = true;
    return false;
  }
  segment = Segment{};
  for (;;) {
    segment.offset = position;
    if (Left() == 0) return Stop(MakeFault(FaultCode::EndOfFile, segment.offset));
    const bool wholeWordLeft = Left() >= 2;
    segment.first = ReadWord();
    if (!wholeWordLeft || segment.first != headerWord) break;
    remarks.push_back({RemarkCode::RepeatedHeader, segment.offset, segmentsRead});
    segment.afterRepeatedHeader = true;
  }
  if (Left() == 0)
    return Stop(MakeFault(FaultCode::EndInFirstAddress, segment.offset));
  segment.last = ReadWord();
  if (Left() == 0)
    return Stop(MakeFault(FaultCode::EndInLastAddress, segment.offset));
  segment.dataOffset = position;

  // The bytes from the segment's words to the end, counted in full: a file of
  // more than 64 KiB is no short run of padding at its end.
  const uint32_t rest = size - segment.dataOffset + 4;
  if (rules.garbageFillEnds && ReadsAsGarbageFill(segment.first, segment.last) && rest <= garbageFillLimit)
    return Stop(MakeFault(FaultCode::GarbageFill, segment.offset, rest));
  if (segment.last < segment.first)
    return Stop(MakeRangeFault(FaultCode::InvalidRange, segment, Left()));
  // Counted against the length the file had when it was opened; a file that
  // shrank since delivers fewer.
  uint32_t delivered = Left();
  if (segment.Length() <= delivered) {
    data = source.At(segment.dataOffset, segment.Length());
    delivered = static_cast<uint32_t>(data.size());
  }
  if (segment.Length() > delivered) {
    return Stop(MakeRangeFault(FaultCode::Truncated, segment, segment.Length() - delivered));
  }
  position += segment.Length();
  // Most segments lie clear of the vectors: one comparison tells.
  if (segment.first <= vectorsLast && segment.last >= runVector) NoteVectorRemarks();
  ++segmentsRead;
  return true;
}

LoadScan ScanLoadFile(std::span<const uint8_t> file, ScanRules rules) {
  LoadScan scan;
  scan.fileSize = static_cast<uint32_t>(file.size());
  MemorySource source(file);
  LoadReader reader(source, scan.fileSize, rules);
  for (;;) {
    const bool read = reader.Next();
    scan.remarks.insert(scan.remarks.end(), reader.Remarks().begin(), reader.Remarks().end());
    if (!read) break;
    scan.segments.push_back(reader.Current());
  }
  scan.fault = reader.LastFault();
  return scan;
}

}  // namespace xex
