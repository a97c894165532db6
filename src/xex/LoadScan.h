#pragma once
// A load file read the way the report reads it, from bytes in memory, with no
// output and no state outside the result: the segments in file order, the
// remarks, and the fault that ends the reading. This is the one reader of the
// format: the report of one file, the repair, the batch check, the load model
// and the tracer all work from it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xex/AtariFacts.h"

namespace xex {

// What ends the reading of a file early. None: it was read to its end.
enum class FaultCode : uint8_t {
  None,
  NotLoadFile,        // no $FFFF header at the start
  EndOfFile,          // after a repeated header at the end
  EndInFirstAddress,
  EndInLastAddress,
  GarbageFill,
  InvalidRange,
  Truncated,
  // Read to its end, yet nothing follows the $FFFF header: no segment, so no
  // "Ok!". The reader stops at no fault there; LoadScan::EndFault tells it.
  HeaderOnly,
};

// How a fault's sentence shows its count.
enum class CountForm : uint8_t { None, Hex, Decimal };

struct FaultRow {
  FaultCode code;
  std::string_view word;      // the code as the JSON report shows it
  CountForm form;
  std::string_view sentence;  // as the report prints it after "Error:  ", a "{}" for the count
};

// In the order of the codes. For NotLoadFile the sentence is the refusal's
// text after "NAME: ".
inline constexpr std::array<FaultRow, 9> faultTable{{
    {FaultCode::None, "", CountForm::None, ""},
    {FaultCode::NotLoadFile, "not-load-file", CountForm::None, "Not an Atari 8-bit binary load format file"},
    {FaultCode::EndOfFile, "end-of-file", CountForm::None, "Unexpected end of file"},
    {FaultCode::EndInFirstAddress, "end-in-start-address", CountForm::None, "Unexpected end of file in load range start address"},
    {FaultCode::EndInLastAddress, "end-in-end-address", CountForm::None, "Unexpected end of file in load range end address"},
    {FaultCode::GarbageFill, "garbage-fill", CountForm::Hex, "Apparent garbage fill at end of file ({} bytes)"},
    {FaultCode::InvalidRange, "invalid-range", CountForm::Decimal, "{} bytes in file after invalid load range"},
    {FaultCode::Truncated, "truncated", CountForm::Hex, "Truncated file:  missing data in load block ({} bytes missing)"},
    {FaultCode::HeaderOnly, "header-only", CountForm::None, "No segment follows the header"},
}};

struct Fault {
  FaultCode code = FaultCode::None;
  uint32_t offset = 0;  // the file offset the report shows in front of it
  // The range the segment's words give, for InvalidRange and Truncated, whose
  // Block line the report still shows.
  uint16_t first = 0;
  uint16_t last = 0;
  // What the sentence counts: the bytes of the garbage fill from its range's
  // words on, the bytes after an invalid range, the bytes missing.
  uint32_t count = 0;
};

std::string_view FaultWord(FaultCode code);
// The sentence with its count, without the line end.
std::string FaultText(const Fault& fault);
// "[0106] Error:  SENTENCE": the fault as the report shows it, at its offset.
std::string FaultLine(const Fault& fault);

// Report remarks, which do not stop the reading.
enum class RemarkCode : uint8_t {
  RepeatedHeader,
  PartialRunAddress,
  SecondRunAddress,
  PartialInitAddress,
};

struct RemarkRow {
  RemarkCode code;
  std::string_view text;  // as the report words it
};

// In the order of the codes.
inline constexpr std::array<RemarkRow, 4> remarkTable{{
    {RemarkCode::RepeatedHeader, "Unexpected second 0xffff format header"},
    {RemarkCode::PartialRunAddress, "Partial run address"},
    {RemarkCode::SecondRunAddress, "Unexpected second run address"},
    {RemarkCode::PartialInitAddress, "Partial init address"},
}};

std::string_view RemarkText(RemarkCode code);

struct Remark {
  RemarkCode code;
  uint32_t offset;      // the file offset of the word it is about
  std::size_t segment;  // index of the segment it belongs to (for a repeated
                        // header: of the segment that follows it, which may
                        // be segments.size() when none follows)
};

struct Segment {
  uint32_t offset = 0;      // file offset of its first-address word
  uint32_t dataOffset = 0;  // file offset of its first data byte
  uint16_t first = 0;
  uint16_t last = 0;
  bool afterRepeatedHeader = false;  // one or more $FFFF words came right before it

  uint32_t Length() const { return uint32_t{last} - first + 1; }  // 1 to $10000
  bool Holds(uint16_t address) const { return first <= address && address <= last; }
  bool TouchesRunVector() const { return first <= runVector + 1 && last >= runVector; }
  bool TouchesInitVector() const { return first <= initVector + 1 && last >= initVector; }
  bool TouchesHardware() const { return first <= hardwareLast && last >= hardwareFirst; }
  // $0000-$0000 loads nothing: it is what zero padding after the last segment reads as.
  bool IsPadding() const { return first == 0 && last == 0; }
};

struct LoadScan {
  uint32_t fileSize = 0;
  std::vector<Segment> segments;  // every segment read whole, in file order
  std::vector<Remark> remarks;    // in file order
  Fault fault;

  // The report ends in "Ok!": no fault and at least one segment.
  bool Sound() const { return fault.code == FaultCode::None && !segments.empty(); }
  // Just the $FFFF header: no fault, yet no segment and no "Ok!".
  bool HeaderOnly() const { return fault.code == FaultCode::None && segments.empty(); }
  // The fault the reading ends at, the header alone counted as one (at the
  // file's end).
  Fault EndFault() const { return HeaderOnly() ? Fault{FaultCode::HeaderOnly, fileSize, 0, 0, 0} : fault; }
};

// How a file is read. The report takes a one-byte segment of a repeated byte
// near the end for padding; a file that this program wrote holds none, and a
// loader reads such a segment as any other.
struct ScanRules {
  bool garbageFillEnds = true;
};

// The bytes of a load file as the reader asks for them, front to back: a
// window of them in memory, moved on by the source when a request leaves it.
class ByteSource {
 public:
  // The bytes at offset..offset+count-1, fewer where the bytes end; valid
  // until the next call.
  std::span<const uint8_t> At(uint32_t offset, uint32_t count) {
    if (offset >= windowStart && uint64_t{offset - windowStart} + count <= window.size())
      return window.subspan(offset - windowStart, count);
    return Refill(offset, count);
  }

 protected:
  ~ByteSource() = default;
  // Moves the window so that it starts at offset, as far as the bytes go, and
  // returns At's answer.
  virtual std::span<const uint8_t> Refill(uint32_t offset, uint32_t count) = 0;

  std::span<const uint8_t> window;
  uint32_t windowStart = 0;
};

// Bytes in memory: the window is all of them.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) { window = bytes; }

 private:
  std::span<const uint8_t> Refill(uint32_t offset, uint32_t count) override {
    if (offset >= window.size()) return {};
    return window.subspan(offset, std::min<std::size_t>(count, window.size() - offset));
  }
};

// The one reader of the format: a load file of size bytes read a segment at a
// time. Bytes that the source does not deliver, as of a file that shrank while
// it was read, are missing bytes.
class LoadReader {
 public:
  LoadReader(ByteSource& source, uint32_t size, ScanRules rules = {});

  // Reads the next segment whole. False at the end of the file, or at the
  // fault that ends the reading (see LastFault).
  bool Next();
  // The segment just read, its bytes (valid until the next call) and its
  // remarks; after the last Next the remarks are those before the end.
  const Segment& Current() const { return segment; }
  std::span<const uint8_t> Data() const { return data; }
  const std::vector<Remark>& Remarks() const { return remarks; }
  std::size_t SegmentsRead() const { return segmentsRead; }
  const Fault& LastFault() const { return fault; }

 private:
  uint32_t Left() const { return size - position; }
  uint16_t ReadWord();
  bool Stop(Fault stop);
  void NoteVectorRemarks();

  ByteSource& source;
  const uint32_t size;
  const ScanRules rules;
  uint32_t position = 0;
  bool started = false;
  bool stopped = false;
  bool runVectorSeen = false;
  std::size_t segmentsRead = 0;
  Segment segment;
  std::span<const uint8_t> data;
  std::vector<Remark> remarks;
  Fault fault;
};

// Reads a whole load file. Files of 2 GiB or more are the caller's to refuse.
LoadScan ScanLoadFile(std::span<const uint8_t> file, ScanRules rules = {});

}  // namespace xex
