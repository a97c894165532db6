#include "trace/ListingPlan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "cpu/OpcodeTable.h"
#include "xex/LoadModel.h"
#include "trace/CodeTracer.h"
#include "trace/Instruction.h"
#include "trace/TextRuns.h"

namespace trace {

namespace {

// Enough for tens of init routines over a full memory; a file with thousands
// of init calls gets its first ones traced and the rest listed as data.
constexpr uint64_t traceBudget = uint64_t{1} << 24;

constexpr std::size_t dataLineBytes = 8;
constexpr std::size_t wordTableMinimum = 2;  // words in a row that make a table

bool IsVector(uint32_t address) { return address >= xex::runVector && address <= xex::initVector + 1; }
bool IsHardware(uint32_t address) { return address >= xex::hardwareFirst && address <= xex::hardwareLast; }

// Whether the segment stores a byte of memory other than the vectors.
bool LoadsMemory(const xex::Segment& segment) {
  if (segment.IsPadding()) return false;
  for (uint32_t at = segment.first; at <= segment.last; ++at) {
    if (!IsVector(at) && !IsHardware(at)) return true;
  }
  return false;
}

std::string LabelDigits(uint16_t value) {
  const GeneratedName name = GeneratedLabel(value);
  return std::string(name.data() + 1, 4);
}

}  // namespace

// What the hints make of a byte of the memory at the end. Outside the
// anonymous namespace, since PlanBuilder, a friend of ListingPlan, holds it.
enum class Forced : uint8_t { None, Code, Data, Text, Words };

namespace {

Forced ForcedOf(HintKind kind) {
  switch (kind) {
    case HintKind::Code: return Forced::Code;
    case HintKind::Data: return Forced::Data;
    case HintKind::Text: return Forced::Text;
    case HintKind::Words: return Forced::Words;
  }
  return Forced::None;
}

}  // namespace

std::optional<OperandLabel> LabelledOperand(AddrMode mode, uint16_t address, uint8_t byte1, uint8_t byte2,
                                            const std::optional<ImmediateHalf>& immediate) {
  switch (mode) {
    case AddrMode::Absolute:
    case AddrMode::AbsoluteX:
    case AddrMode::AbsoluteY:
    case AddrMode::Indirect: return OperandLabel{static_cast<uint16_t>(byte1 | byte2 << 8), OperandForm::Address};
    case AddrMode::Relative: {
      // A branch across $FFFF keeps its number: the assemblers need not wrap.
      const int32_t target = int32_t{address} + 2 + static_cast<int8_t>(byte1);
      if (target < 0 || target > 0xFFFF) return std::nullopt;
      return OperandLabel{static_cast<uint16_t>(target), OperandForm::Address};
    }
    case AddrMode::Immediate: {
      if (!immediate) return std::nullopt;
      const uint8_t half = immediate->high ? static_cast<uint8_t>(immediate->target >> 8)
                                           : static_cast<uint8_t>(immediate->target);
      if (half != byte1) return std::nullopt;
      return OperandLabel{immediate->target, immediate->high ? OperandForm::HighByte : OperandForm::LowByte};
    }
    default: break;
  }
  // Zero page operands keep their numbers: an assembler that meets a label
  // defined further down would make them absolute.
  return std::nullopt;
}

std::string_view ListingPlan::LabelName(uint16_t address, GeneratedName& buffer) const {
  const auto named = std::lower_bound(names.begin(), names.end(), address,
                                      [](const auto& name, uint16_t wanted) { return name.first < wanted; });
  if (named != names.end() && named->first == address) return named->second;
  buffer = GeneratedLabel(address);
  return std::string_view(buffer.data(), buffer.size() - 1);
}

bool ListingPlan::DefinesLabelAt(std::size_t segment, uint16_t address) const {
  if (!labelled.test(address)) return false;
  const auto home = std::lower_bound(homes.begin(), homes.end(), address,
                                     [](const auto& h, uint16_t wanted) { return h.first < wanted; });
  return home != homes.end() && home->first == address && home->second == segment;
}

std::span<const RelativeLabel> ListingPlan::RelativeLabelsAfter(std::size_t segment, uint16_t address) const {
  if (relative.empty()) return {};
  const auto key = [](const RelativeLabel& r) { return std::pair<uint64_t, uint16_t>(r.segment, r.line); };
  const std::pair<uint64_t, uint16_t> wanted(segment, address);
  const auto first = std::lower_bound(relative.begin(), relative.end(), wanted,
                                      [&](const RelativeLabel& r, const auto& w) { return key(r) < w; });
  auto last = first;
  while (last != relative.end() && key(*last) == wanted) ++last;
  return {first, last};
}

std::optional<ImmediateHalf> ListingPlan::ImmediateAt(std::size_t segment, uint16_t address) const {
  if (immediates.empty()) return std::nullopt;
  const auto at = std::lower_bound(immediates.begin(), immediates.end(), std::pair<uint64_t, uint16_t>(segment, address),
                                   [](const ImmediateHalf& half, const std::pair<uint64_t, uint16_t>& w) {
                                     return std::pair<uint64_t, uint16_t>(half.segment, half.instruction) < w;
                                   });
  if (at == immediates.end() || at->segment != segment || at->instruction != address) return std::nullopt;
  return *at;
}

class PlanBuilder {
 public:
  PlanBuilder(std::span<const uint8_t> file, const Hints& hints, ListingPlan& plan)
      : file(file), hints(hints), plan(plan), load(xex::LoadInModel(file)) {}

  bool summarize = false;

  int Build(HintError& error) {
    const std::vector<xex::Segment>& segments = load.scan.segments;
    plan = ListingPlan{};
    std::size_t total = 0;
    for (const xex::Segment& segment : segments) total += segment.Length();
    plan.storage.assign(total, 0);
    plan.segments.resize(segments.size());
    finalOwner.assign(addressCount, -1);
    firstLister.assign(addressCount, -1);
    for (std::size_t s = 0, offset = 0; s < segments.size(); offset += segments[s].Length(), ++s) {
      plan.segments[s].first = segments[s].first;
      plan.segments[s].bytes = std::span<uint8_t>(plan.storage.data() + offset, segments[s].Length());
      if (segments[s].IsPadding()) continue;
      for (uint32_t at = segments[s].first; at <= segments[s].last; ++at) {
        finalOwner[at] = static_cast<int32_t>(s);
        if (IsVector(at) || firstLister[at] >= 0) continue;
        firstLister[at] = static_cast<int32_t>(s);
        listed.set(at);
      }
    }
    if (!CheckHints(error)) return 0;
    ForceHints();
    TraceAtTheEnd();
    TraceInitCalls();
    std::sort(plan.immediates.begin(), plan.immediates.end(), [](const ImmediateHalf& a, const ImmediateHalf& b) {
      return std::pair(a.segment, a.instruction) < std::pair(b.segment, b.instruction);
    });
    ListSegments();
    for (const HintLabel& label : hints.labels) Want(label.address);
    for (auto& s : plan.segments) SetLineStarts(s);
    PlaceLabels();
    NameLabels();
    if (summarize) Summarize();
    return 1;
  }

 private:
  static constexpr uint8_t reached = 0x40;  // while building: a trace took the byte as an opcode

  bool Labelable(uint32_t address) const { return address < addressCount && listed.test(address) && !IsHardware(address); }

  void Own(std::vector<int32_t>& owner, std::size_t s) {
    const xex::Segment& segment = load.scan.segments[s];
    if (segment.IsPadding()) return;
    for (uint32_t at = segment.first; at <= segment.last; ++at) owner[at] = static_cast<int32_t>(s);
  }

  int CheckHints(HintError& error) const {
    std::optional<HintError> first;
    const auto report = [&first](uint32_t line, std::string text) {
      if (!first || line < first->line) first = HintError{line, std::move(text)};
    };
    for (const HintLabel& label : hints.labels) {
      if (!Labelable(label.address)) report(label.line, "label " + LabelDigits(label.address) + " lies in no loaded block");
    }
    for (const HintEntry& entry : hints.entries) {
      if (!Executable(entry.address))
        report(entry.line, "entry " + LabelDigits(entry.address) + " lies in no block loaded at the end");
    }
    if (!first) return 1;
    error = *first;
    return 0;
  }

  bool Executable(uint32_t address) const {
    return address < addressCount && load.loaded.test(address) && !IsVector(address);
  }

  void ForceHints() {
    forced.assign(addressCount, Forced::None);
    for (const HintRange& range : hints.ranges) {
      for (uint32_t at = range.first; at <= range.last; ++at) forced[at] = ForcedOf(range.kind);
    }
  }

  void Mark(const TraceResult& result, const std::vector<int32_t>& owner) {
    for (const uint16_t at : result.starts) {
      if (owner[at] < 0) continue;
      ListingPlan::Segment& segment = plan.segments[static_cast<std::size_t>(owner[at])];
      segment.bytes[at - segment.first] |= reached;
      traced.set(at);
    }
    for (const Pointer& pointer : result.pointers) {
      for (const auto& [at, high] : {std::pair(pointer.lowAt, false), std::pair(pointer.highAt, true)}) {
        if (owner[at] >= 0) plan.immediates.push_back({static_cast<uint32_t>(owner[at]), at, pointer.target, high});
      }
    }
  }

  void TraceAtTheEnd() {
    TraceInput input;
    input.memory = &load.memory;
    input.executable = load.loaded;
    for (uint32_t at = xex::runVector; at <= xex::initVector + 1u; ++at) input.executable.reset(at);
    for (const HintRange& range : hints.ranges) {
      if (range.kind == HintKind::Code) continue;
      for (uint32_t at = range.first; at <= range.last; ++at) input.dataStops.set(at);
    }
    if (load.runAddress) input.trusted.push_back(*load.runAddress);
    for (const HintEntry& entry : hints.entries) input.trusted.push_back(entry.address);
    for (const HintRange& range : hints.ranges) {
      if (range.kind != HintKind::Code) continue;
      for (uint32_t at = range.first; at <= range.last;) {
        input.trusted.push_back(static_cast<uint16_t>(at));
        at += DecodeAt(load.memory, static_cast<uint16_t>(at)).length;
      }
    }
    Mark(TraceCode(input, budget), finalOwner);
  }

  // Each init call over the memory it sees. A call to the same address with
  // no segment loaded since the last one finds what that one found. A call
  // that sees the final memory takes it instead of a replay of the load up to
  // the call, and one after the last segment takes the final owners.
  void TraceInitCalls() {
    const std::size_t segmentCount = load.scan.segments.size();
    std::vector<int32_t> owner;  // of the segments up to the call, when it is not the last
    std::size_t owned = 0;
    std::map<uint16_t, uint32_t> tracedAtVersion;  // of the init addresses traced
    uint32_t version = 1;
    std::size_t applied = 0;
    std::optional<xex::LoadReplay> replay;
    for (std::size_t index = 0; index < load.events.size() && budget > 0; ++index) {
      const xex::LoadEvent& event = load.events[index];
      for (; applied <= event.segment; ++applied) {
        if (LoadsMemory(load.scan.segments[applied])) ++version;
      }
      if (event.kind != xex::EventKind::InitCall) continue;
      const auto [at, added] = tracedAtVersion.emplace(event.first, version);
      if (!added && at->second == version) continue;
      at->second = version;
      TraceInput input;
      if (event.changesBefore == load.changes.size()) {
        input.memory = &load.memory;
        input.executable = load.loaded;
      } else {
        if (!replay) replay.emplace(load);
        while (replay->Event() != &event) replay->Next();
        input.memory = &replay->CurrentMemory();
        input.executable = replay->CurrentLoaded();
      }
      for (uint32_t at = xex::initVector; at <= xex::initVector + 1u; ++at) input.executable.reset(at);
      input.trusted.push_back(event.first);
      if (applied == segmentCount) {
        Mark(TraceCode(input, budget), finalOwner);
        continue;
      }
      if (owner.empty()) owner.assign(addressCount, -1);
      for (; owned < applied; ++owned) Own(owner, owned);
      Mark(TraceCode(input, budget), owner);
    }
  }

  // The image as the listing has it while it lists segment s, one segment
  // after the other.
  void ListSegments() {
    auto image = std::make_unique<Memory>();
    for (std::size_t s = 0; s < load.scan.segments.size(); ++s) {
      const xex::Segment& segment = load.scan.segments[s];
      std::memcpy(image->data() + segment.first, file.data() + segment.dataOffset, segment.Length());
      ListingPlan::Segment& planned = plan.segments[s];
      if (segment.IsPadding()) continue;
      uint32_t at = segment.first;
      while (at <= segment.last) {
        if (IsVector(at)) {
          ++at;
          continue;
        }
        // The stretch ends at the vectors or at the segment's end.
        const uint32_t end = at < xex::runVector ? std::min(uint32_t{segment.last} + 1, uint32_t{xex::runVector})
                                                  : uint32_t{segment.last} + 1;
        ResolveCode(*image, s, at, end);
        ClassifyData(*image, s, at, end);
        WantOperands(*image, s, at, end);
        at = end;
      }
      for (uint8_t& byte : planned.bytes) byte &= static_cast<uint8_t>(~reached);
    }
  }

  uint8_t& Byte(std::size_t s, uint32_t address) {
    ListingPlan::Segment& segment = plan.segments[s];
    return segment.bytes[address - segment.first];
  }

  void SetRole(std::size_t s, uint32_t address, ByteRole role) {
    uint8_t& byte = Byte(s, address);
    byte = static_cast<uint8_t>((byte & ~ListingPlan::roleMask) | static_cast<uint8_t>(role));
  }

  ByteRole Role(std::size_t s, uint32_t address) {
    return static_cast<ByteRole>(Byte(s, address) & ListingPlan::roleMask);
  }

  // The hints rule the bytes of the memory at the end, which are those the
  // last segment to load them holds.
  Forced ForcedIn(std::size_t s, uint32_t address) const {
    if (hints.ranges.empty()) return Forced::None;
    return finalOwner[address] == static_cast<int32_t>(s) ? forced[address] : Forced::None;
  }

  bool IsForcedData(std::size_t s, uint32_t address) const {
    const Forced kind = ForcedIn(s, address);
    return kind != Forced::None && kind != Forced::Code;
  }

  // Instruction lines where a trace took an opcode and the instruction fits in
  // the stretch; the first one wins where two overlap.
  void ResolveCode(const Memory& image, std::size_t s, uint32_t first, uint32_t end) {
    for (uint32_t at = first; at < end;) {
      if (!(Byte(s, at) & reached)) {
        ++at;
        continue;
      }
      const Instruction instruction = DecodeAt(image, static_cast<uint16_t>(at));
      bool fits = instruction.flow != Flow::Invalid && at + instruction.length <= end;
      for (uint32_t byte = at; fits && byte < at + instruction.length; ++byte) fits = !IsForcedData(s, byte);
      if (!fits) {
        ++at;
        continue;
      }
      SetRole(s, at, ByteRole::Instruction);
      for (uint32_t byte = at + 1; byte < at + instruction.length; ++byte) SetRole(s, byte, ByteRole::Operand);
      at += instruction.length;
    }
  }

  uint16_t WordAt(const Memory& image, uint32_t address) const {
    return static_cast<uint16_t>(image[address] | image[address + 1] << 8);
  }

  // The words in a row from address, up to end, that point at traced code.
  std::size_t WordRun(const Memory& image, std::size_t s, uint32_t address, uint32_t end) {
    std::size_t count = 0;
    for (uint32_t at = address; at + 1 < end; at += 2) {
      if (Role(s, at) != ByteRole::Data || Role(s, at + 1) != ByteRole::Data) break;
      if (ForcedIn(s, at) != Forced::None || ForcedIn(s, at + 1) != Forced::None) break;
      if (!traced.test(WordAt(image, at))) break;
      ++count;
    }
    return count;
  }

  void ClassifyData(const Memory& image, std::size_t s, uint32_t first, uint32_t end) {
    for (uint32_t at = first; at < end;) {
      if (Role(s, at) != ByteRole::Data) {
        ++at;
        continue;
      }
      switch (ForcedIn(s, at)) {
        case Forced::Text:
          if (IsTextCharacter(image[at])) SetRole(s, at, ByteRole::Text);
          ++at;
          continue;
        case Forced::Words:
          if (at + 1 < end && ForcedIn(s, at + 1) == Forced::Words && Role(s, at + 1) == ByteRole::Data) {
            SetRole(s, at, ByteRole::Word);
            SetRole(s, at + 1, ByteRole::WordHigh);
            at += 2;
          } else {
            ++at;
          }
          continue;
        case Forced::Data:
        case Forced::Code:
          ++at;
          continue;
        case Forced::None: break;
      }
      // The bytes from here that neither code nor hints claim.
      uint32_t free = at;
      while (free < end && Role(s, free) == ByteRole::Data && ForcedIn(s, free) == Forced::None) ++free;
      while (at < free) {
        const std::size_t text =
            IsTextCharacter(image[at]) ? TextRunAt(std::span<const uint8_t>(image.data() + at, free - at)) : 0;
        if (text > 0) {
          for (uint32_t byte = at; byte < at + text; ++byte) SetRole(s, byte, ByteRole::Text);
          at += static_cast<uint32_t>(text);
          continue;
        }
        const std::size_t words = at + 1 < free && traced.test(WordAt(image, at)) ? WordRun(image, s, at, free) : 0;
        if (words >= wordTableMinimum) {
          for (std::size_t i = 0; i < words; ++i, at += 2) {
            SetRole(s, at, ByteRole::Word);
            SetRole(s, at + 1, ByteRole::WordHigh);
            Want(WordAt(image, at));
          }
          continue;
        }
        ++at;
      }
    }
    // Forced words point wherever they point: only loaded addresses get labels.
    for (uint32_t at = first; at + 1 < end; ++at) {
      if (Role(s, at) == ByteRole::Word && ForcedIn(s, at) == Forced::Words && Labelable(WordAt(image, at)))
        Want(WordAt(image, at));
    }
  }

  void Want(uint16_t address) {
    if (Labelable(address)) wanted.set(address);
  }

  void WantOperands(const Memory& image, std::size_t s, uint32_t first, uint32_t end) {
    for (uint32_t at = first; at < end; ++at) {
      if (Role(s, at) != ByteRole::Instruction) continue;
      const auto address = static_cast<uint16_t>(at);
      const uint8_t opcode = image[at];
      const uint8_t byte1 = at + 1 < end ? image[at + 1] : 0;
      const uint8_t byte2 = at + 2 < end ? image[at + 2] : 0;
      const auto label = LabelledOperand(OpcodeTable[opcode].mode, address, byte1, byte2, plan.ImmediateAt(s, address));
      if (label) Want(label->address);
    }
  }

  // Line starts: each instruction, and data lines of up to eight bytes of one
  // role that break where a label points, so that it stands on a line.
  void SetLineStarts(ListingPlan::Segment& segment) {
    const auto role = [&](uint32_t i) { return static_cast<ByteRole>(segment.bytes[i] & ListingPlan::roleMask); };
    const auto labelAt = [&](uint32_t i) { return wanted.test(segment.first + i); };
    const uint32_t size = static_cast<uint32_t>(segment.bytes.size());
    // A word whose high byte has a label is two plain bytes.
    for (uint32_t i = 0; i + 1 < size; ++i) {
      if (role(i) == ByteRole::Word && labelAt(i + 1)) {
        segment.bytes[i] = static_cast<uint8_t>(ByteRole::Data);
        segment.bytes[i + 1] = static_cast<uint8_t>(ByteRole::Data);
      }
    }
    uint32_t i = 0;
    while (i < size) {
      const uint32_t address = segment.first + i;
      if (IsVector(address)) {
        ++i;
        continue;
      }
      segment.bytes[i] |= ListingPlan::lineStart;
      const ByteRole first = role(i);
      uint32_t next = i + 1;
      if (first == ByteRole::Instruction) {
        while (next < size && role(next) == ByteRole::Operand) ++next;
      } else {
        const ByteRole same = first == ByteRole::Word ? ByteRole::WordHigh : first;
        const auto continues = [&](uint32_t j) {
          if (j >= size || j - i >= dataLineBytes || IsVector(segment.first + j) || labelAt(j)) return false;
          const ByteRole r = role(j);
          if (first == ByteRole::Word) return r == ((j - i) % 2 == 0 ? ByteRole::Word : ByteRole::WordHigh);
          return r == same;
        };
        while (continues(next)) ++next;
      }
      i = next;
    }
  }

  // Each label stands on the first line, in file order, that begins at its
  // address; one without such a line is defined after the first line that
  // holds its address, from the label of that line's start.
  void PlaceLabels() {
    home = std::make_unique_for_overwrite<uint32_t[]>(addressCount);
    for (uint32_t at = 0; at < addressCount; ++at) {
      if (wanted[at]) home[at] = nowhere;
    }
    for (std::size_t s = 0; s < plan.segments.size(); ++s) HomeLabels(s);
    std::vector<RelativeLabel> relative;
    std::vector<uint16_t> bases;
    for (uint32_t at = 0; at < addressCount; ++at) {
      if (!wanted.test(at) || home[at] != nowhere) continue;
      const auto s = static_cast<std::size_t>(firstLister[at]);
      const ListingPlan::Segment& segment = plan.segments[s];
      uint32_t line = at;
      while (!(segment.bytes[line - segment.first] & ListingPlan::lineStart)) --line;
      relative.push_back({static_cast<uint32_t>(s), static_cast<uint16_t>(line), static_cast<uint16_t>(at)});
      if (!wanted.test(line)) bases.push_back(static_cast<uint16_t>(line));
    }
    // The bases are labels too, each standing on its own first line.
    if (!bases.empty()) {
      for (uint16_t base : bases) {
        wanted.set(base);
        home[base] = nowhere;
      }
      for (std::size_t s = 0; s < plan.segments.size(); ++s) HomeLabels(s);
    }
    std::sort(relative.begin(), relative.end(), [](const RelativeLabel& a, const RelativeLabel& b) {
      return std::tuple(a.segment, a.line, a.address) < std::tuple(b.segment, b.line, b.address);
    });
    plan.relative = std::move(relative);
    for (uint32_t at = 0; at < addressCount; ++at) {
      if (wanted[at] && home[at] != nowhere) plan.homes.emplace_back(static_cast<uint16_t>(at), home[at]);
    }
  }

  void HomeLabels(std::size_t s) {
    const ListingPlan::Segment& segment = plan.segments[s];
    if (load.scan.segments[s].IsPadding()) return;
    const uint32_t size = static_cast<uint32_t>(segment.bytes.size());
    for (uint32_t i = 0; i < size; ++i) {
      if (!(segment.bytes[i] & ListingPlan::lineStart)) continue;
      const uint32_t address = segment.first + i;
      if (wanted.test(address) && home[address] == nowhere) home[address] = static_cast<uint32_t>(s);
    }
  }

  void NameLabels() {
    plan.labelled = wanted;
    for (const HintLabel& label : hints.labels) plan.names.emplace_back(label.address, label.name);
    std::sort(plan.names.begin(), plan.names.end());
  }

  // The memory at the end, each byte as the segment that loaded it last lists
  // it, in ranges of one kind.
  void Summarize() {
    Hints& found = plan.found;
    found.entries = hints.entries;
    found.labels = hints.labels;
    for (uint32_t at = 0; at < addressCount; ++at) {
      if (finalOwner[at] < 0 || !Labelable(at)) continue;
      HintKind kind = HintKind::Data;
      switch (Role(static_cast<std::size_t>(finalOwner[at]), at)) {
        case ByteRole::Instruction:
        case ByteRole::Operand: kind = HintKind::Code; break;
        case ByteRole::Text: kind = HintKind::Text; break;
        case ByteRole::Word:
        case ByteRole::WordHigh: kind = HintKind::Words; break;
        case ByteRole::Data: break;
      }
      const bool joins = !found.ranges.empty() && found.ranges.back().kind == kind && found.ranges.back().last + 1u == at;
      if (joins) {
        found.ranges.back().last = static_cast<uint16_t>(at);
      } else {
        found.ranges.push_back({kind, static_cast<uint16_t>(at), static_cast<uint16_t>(at), 0});
      }
    }
  }

  std::span<const uint8_t> file;
  const Hints& hints;
  ListingPlan& plan;
  xex::Load load;
  uint64_t budget = traceBudget;
  AddressSet listed;   // listed on lines of some segment
  AddressSet traced;   // an opcode of the code at some moment
  AddressSet wanted;   // gets a label
  std::vector<int32_t> finalOwner;   // the segment that loads the address last
  std::vector<int32_t> firstLister;  // the first segment that lists it
  static constexpr uint32_t nowhere = UINT32_MAX;
  // The segment a label stands in; set for the wanted addresses only, so that
  // few labels touch little of it.
  std::unique_ptr<uint32_t[]> home;
  std::vector<Forced> forced;
};

int BuildListingPlan(std::span<const uint8_t> file, const Hints& hints, bool summarize, ListingPlan& plan,
                     HintError& error) {
  PlanBuilder builder(file, hints, plan);
  builder.summarize = summarize;
  return builder.Build(error);
}

}  // namespace trace
