#include "analysis/LoadWarnings.h"

#include <algorithm>
#include <memory>

#include "analysis/BankingStores.h"
#include "analysis/FillAfterProgram.h"
#include "text/Hex.h"
#include "xex/AtariFacts.h"

namespace analysis {
namespace {

const WarningRow& Row(WarningCode code) { return warningTable[static_cast<std::size_t>(code)]; }

// The addresses of first..last among the 64 of a word of an AddressSet,
// less the vectors RUNAD and INITAD and the hardware registers.
uint64_t PlainBits(uint32_t first, uint32_t last, uint32_t word) {
  if (word >= xex::hardwareFirst / 64 && word <= xex::hardwareLast / 64u) return 0;
  const uint32_t low = std::max(first, word * 64) - word * 64;
  const uint32_t high = std::min(last, word * 64 + 63) - word * 64;
  uint64_t bits = (~uint64_t{0} >> (63 - high)) & (~uint64_t{0} << low);
  if (word == xex::runVector / 64) bits &= ~(uint64_t{0xF} << (xex::runVector % 64));
  return bits;
}

bool Meets(const xex::Segment& segment, xex::MemoryAreaId id) {
  return xex::AreaOf(id).Meets(segment.first, segment.last);
}

std::string SegmentSubject(const xex::Segment& segment) {
  return "Segment " + text::Hex(segment.first, 4) + "-" + text::Hex(segment.last, 4);
}

std::string AddressSubject(const char* vector, uint16_t address) {
  return std::string(vector) + " address " + text::Hex(address, 4);
}

void SegmentWarnings(const xex::LoadScan& scan, std::span<const BankingStore> banking, std::vector<Warning>& warnings) {
  const std::vector<xex::Segment>& segments = scan.segments;
  PortbReading reading(banking);
  for (std::size_t index = 0; index < segments.size(); ++index) {
    // PORTB as a store before this segment left it: bit 0 clear turns the OS
    // ROM off, bit 1 set turns BASIC off.
    const std::optional<KnownBits> portb = reading.Before(index);
    const bool romOff = portb && portb->IsClear(xex::portbOsRom);
    const bool basicOff = portb && portb->IsSet(xex::portbBasic);
    const xex::Segment& segment = segments[index];
    if (segment.IsPadding()) continue;
    const auto add = [&](WarningCode code) { warnings.push_back({code, segment.offset, SegmentSubject(segment)}); };
    if (Meets(segment, xex::MemoryAreaId::DosAndBuffers)) add(WarningCode::LowMemory);
    if (Meets(segment, xex::MemoryAreaId::Basic) && !basicOff) add(WarningCode::BasicArea);
    if ((Meets(segment, xex::MemoryAreaId::OsRomLow) || Meets(segment, xex::MemoryAreaId::OsRomHigh)) && !romOff)
      add(WarningCode::OsArea);
    if (segment.TouchesHardware() && !(segment.first == xex::portb && segment.last == xex::portb)) add(WarningCode::HardwareStore);
  }
}

// Sets noStart when DOS would neither call nor start anything.
void VectorWarnings(const xex::LoadScan& scan, const xex::LoadSummary& facts, bool programEnded,
                    std::vector<Warning>& warnings, bool& noStart) {
  for (const xex::Remark& remark : scan.remarks) {
    const bool run = remark.code == xex::RemarkCode::PartialRunAddress;
    if (!run && remark.code != xex::RemarkCode::PartialInitAddress) continue;
    warnings.push_back({run ? WarningCode::RunBytewise : WarningCode::InitBytewise, remark.offset,
                        SegmentSubject(scan.segments[remark.segment])});
  }
  for (const xex::InitCall& call : facts.initCalls) {
    if (!call.loaded)
      warnings.push_back({WarningCode::InitUnloaded, scan.segments[call.segment].offset, AddressSubject("Init", call.address)});
  }
  // The run address of a file that a fault cut short is used after the
  // fault: a warning about it, or about its absence, repeats the fault.
  const bool ended = scan.Sound() || programEnded;
  if (ended && facts.runAddress && !facts.runLoaded) {
    // The run address is about the segment that loaded RUNAD last.
    uint32_t offset = 0;
    for (const xex::Segment& segment : scan.segments) {
      if (segment.TouchesRunVector()) offset = segment.offset;
    }
    warnings.push_back({WarningCode::RunUnloaded, offset, AddressSubject("Run", *facts.runAddress)});
  }
  noStart = ended && !facts.runAddress && facts.initCalls.empty();
}

// Whether two segments store over a common address other than the vectors
// and the registers.
bool StoreOverEachOther(const xex::Segment& a, const xex::Segment& b) {
  const uint32_t first = std::max(a.first, b.first);
  const uint32_t last = std::min(a.last, b.last);
  for (uint32_t word = first / 64; first <= last && word <= last / 64; ++word) {
    if (PlainBits(first, last, word) != 0) return true;
  }
  return false;
}

// A segment that stores over bytes an earlier one stored since the last init
// call: no code saw the first bytes. The vectors and the registers are left
// out, whose stores are read or act at once. The few segments between two
// calls of most files are compared pair by pair; past that, the addresses
// stored are kept in a set, so that many segments cost no more than their bytes.
void OverlapWarnings(const xex::LoadScan& scan, const xex::LoadSummary& facts, std::vector<Warning>& warnings) {
  constexpr std::size_t fewSegments = 16;
  std::unique_ptr<xex::AddressSet> stored;  // made only for many segments
  const auto store = [&](const xex::Segment& segment) {
    bool meets = false;
    for (uint32_t word = segment.first / 64; word <= segment.last / 64u; ++word) {
      const uint64_t bits = PlainBits(segment.first, segment.last, word);
      meets = meets || (bits & stored->Word(word)) != 0;
      stored->SetWord(word, stored->Word(word) | bits);
    }
    return meets;
  };
  std::vector<std::size_t> since;  // the segments stored since the last call
  auto call = facts.initCalls.begin();
  for (std::size_t index = 0; index < scan.segments.size(); ++index) {
    const xex::Segment& segment = scan.segments[index];
    if (!segment.IsPadding()) {
      bool meets = false;
      if (since.size() < fewSegments) {
        for (const std::size_t earlier : since) meets = meets || StoreOverEachOther(scan.segments[earlier], segment);
        if (since.size() + 1 == fewSegments) {
          if (!stored) stored = std::make_unique<xex::AddressSet>();
          for (const std::size_t earlier : since) store(scan.segments[earlier]);
          store(segment);
        }
      } else {
        meets = store(segment);
      }
      if (meets) warnings.push_back({WarningCode::Overlap, segment.offset, SegmentSubject(segment)});
      since.push_back(index);
    }
    bool called = false;
    for (; call != facts.initCalls.end() && call->segment == index; ++call) called = true;
    if (!called) continue;
    if (since.size() >= fewSegments) {
      for (const std::size_t done : since) {
        const xex::Segment& old = scan.segments[done];
        for (uint32_t word = old.first / 64; word <= old.last / 64u; ++word) stored->SetWord(word, 0);
      }
    }
    since.clear();
  }
}

void PaddingWarning(const xex::LoadScan& scan, std::vector<Warning>& warnings) {
  const auto padding = std::find_if(scan.segments.rbegin(), scan.segments.rend(),
                                    [](const xex::Segment& segment) { return !segment.IsPadding(); });
  const auto count = static_cast<std::size_t>(padding - scan.segments.rbegin());
  if (count == 0) return;
  const xex::Segment& firstPadding = scan.segments[scan.segments.size() - count];
  // Each $0000-$0000 segment is two address words and one data byte.
  const std::string subject = std::to_string(count * 5) + " zero bytes after the last segment";
  warnings.push_back({WarningCode::ZeroPadding, firstPadding.offset, subject});
}

}  // namespace

std::string_view WarningWord(WarningCode code) { return Row(code).word; }

std::string LintText(const Warning& warning) {
  return "Lint :  " + std::string(WarningWord(warning.code)) + ": " + WarningText(warning);
}

std::string WarningText(const Warning& warning) {
  std::string text = warning.subject;
  text += ' ';
  text += Row(warning.code).predicate;
  return text;
}

std::vector<Warning> FindWarnings(const xex::LoadScan& scan, const xex::LoadSummary& facts,
                                  std::span<const BankingStore> banking, std::span<const uint8_t> file) {
  std::vector<Warning> warnings;
  if (scan.fault.code == xex::FaultCode::NotLoadFile) return warnings;
  bool noStart = false;
  SegmentWarnings(scan, banking, warnings);
  OverlapWarnings(scan, facts, warnings);
  VectorWarnings(scan, facts, ReadFill(scan, file).intact, warnings, noStart);
  PaddingWarning(scan, warnings);
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
  // About the whole file, so after those about its segments.
  if (noStart) warnings.push_back({WarningCode::NoStart, 0, "The file"});
  return warnings;
}

}  // namespace analysis
