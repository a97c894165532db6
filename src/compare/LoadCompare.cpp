#include "compare/LoadCompare.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "text/Hex.h"
#include "xex/LoadWalk.h"

namespace compare {

namespace {

using xex::EventKind;
using xex::LoadWalk;
using xex::WalkEvent;

std::string Word(uint32_t value) { return std::string("$").append(text::Hex(value, 4)); }

std::string Byte(uint8_t value) { return std::string("$").append(text::Hex(value, 2)); }

std::string Range(uint32_t first, uint32_t last) { return first == last ? Word(first) : Word(first) + "-" + Word(last); }

// "colours+1": the name at address or the nearest one below it within reach;
// empty when there is none.
std::string NameOf(uint32_t address, std::span<const AddressName> names) {
  const auto above = std::upper_bound(names.begin(), names.end(), address,
                                      [](uint32_t at, const AddressName& name) { return at < name.address; });
  if (above == names.begin()) return {};
  const AddressName& below = *std::prev(above);
  const uint32_t distance = address - below.address;
  if (distance > nameReach) return {};
  std::string text(below.name);
  if (distance > 0) text.append(1, '+').append(std::to_string(distance));
  return text;
}

std::string KindName(EventKind kind) { return kind == EventKind::InitCall ? "init call" : "hardware store"; }

std::string EventText(const WalkEvent* event, std::span<const AddressName> names) {
  if (event == nullptr) return "none";
  if (event->kind == EventKind::InitCall) return "init call " + AddressText(event->first, event->first, names);
  return "hardware store " + AddressText(event->first, event->last, names);
}

// " ([0126])": a file offset, as the report shows it.
std::string OffsetText(uint32_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, " ([%04lX])", static_cast<unsigned long>(offset));
  return text;
}

// The offset of the byte last stored at address, as far as the load has gone;
// empty when none was.
std::string LoaderOf(const LoadWalk& walk, uint16_t address) {
  return walk.Loaded(address) ? OffsetText(walk.StoredFrom(address)) : std::string();
}

std::string EventLoader(const WalkEvent* event) {
  return event == nullptr ? std::string() : OffsetText(event->offset);
}

// How one address stands in the two memories.
enum class Standing : uint8_t { Same, Unloaded, OnlyA, OnlyB, Values };

class Comparer {
 public:
  Comparer(std::span<const uint8_t> fileA, std::span<const uint8_t> fileB, const CompareOptions& options)
      : a(fileA, {}, xex::StoreOrigins::Keep), b(fileB, options.readB, xex::StoreOrigins::Keep), options(options) {}

  Comparison Run() {
    std::size_t kindCount[2] = {0, 0};  // A's init calls and hardware stores so far
    // The two go on event by event, each to its end; where one has no more
    // events, it has its final memory.
    for (std::size_t i = 0;; ++i) {
      const bool moreA = a.Next();
      const bool moreB = b.Next();
      NoteChanged();
      if (!moreA && !moreB) break;
      const WalkEvent* inA = a.Event();
      const WalkEvent* inB = b.Event();
      if (inA != nullptr) ++kindCount[static_cast<int>(inA->kind)];
      const bool matched = inA != nullptr && inB != nullptr && inA->kind == inB->kind;
      // Numbered as in A; "event N" when the two do not meet the same kind here.
      const auto label = [&] {
        return matched ? KindName(inA->kind) + " " + std::to_string(kindCount[static_cast<int>(inA->kind)])
                       : "event " + std::to_string(i + 1);
      };
      CompareMemory([&] { return "memory before " + label(); });
      if (matched) {
        CompareEvents(*inA, *inB, label);
      } else {
        Tell([&] {
          return label() + ": " + Sides(EventText(inA, options.names), EventLoader(inA), EventText(inB, options.names),
                                        EventLoader(inB));
        });
      }
    }
    CompareMemory([] { return std::string("final memory"); });
    if (a.RunAddress() != b.RunAddress()) {
      // From the last segment that stored a byte of RUNAD.
      const auto run = [this](const LoadWalk& walk) {
        return walk.RunAddress() ? Address(*walk.RunAddress()) : std::string("none");
      };
      const auto from = [](const LoadWalk& walk) {
        return walk.RunAddress() ? OffsetText(walk.RunVectorOffset()) : std::string();
      };
      Tell([&] { return "run address: " + Sides(run(a), from(a), run(b), from(b)); });
    }
    return std::move(result);
  }

 private:
  std::string Address(uint32_t first) const { return AddressText(first, first, options.names); }
  std::string Address(uint32_t first, uint32_t last) const { return AddressText(first, last, options.names); }

  bool Telling(std::size_t lines = 1) const {
    return result.told.size() + lines <= (options.everyByte ? toldLinesEveryByte : toldDifferences);
  }

  // "$2100 in A ([003E]), $2180 in B ([0044])": each side's value, and the
  // file offset it comes from where it has one.
  std::string Sides(const std::string& inA, const std::string& fromA, const std::string& inB,
                    const std::string& fromB) const {
    return inA + " in " + std::string(options.nameA) + fromA + ", " + inB + " in " + std::string(options.nameB) +
           fromB;
  }

  // "$4010: $A9 in A ([0126]), $EA in B ([0136])": the byte, and where each
  // side's byte lies in its file.
  std::string ByteText(uint32_t address, uint8_t inA, const std::string& fromA, uint8_t inB,
                       const std::string& fromB) const {
    return Address(address) + ": " + Sides(Byte(inA), fromA, Byte(inB), fromB);
  }

  // "$4010: $A9 in A ([0126]), $EA in B ([0136]) (and 12 more bytes in
  // $4010-$40FF)": the first byte, and how many more differ in the stretch.
  std::string BytesText(uint32_t first, uint32_t last, std::size_t count, uint8_t inA, const std::string& fromA,
                        uint8_t inB, const std::string& fromB) const {
    std::string text = ByteText(first, inA, fromA, inB, fromB);
    if (count > 1)
      text += " (and " + std::to_string(count - 1) + (count == 2 ? " more byte in " : " more bytes in ") +
              Address(first, last) + ")";
    return text;
  }

  // Counts a difference; its text is made only while differences are told.
  template <typename Text>
  void Tell(const Text& text) {
    if (Telling()) {
      result.told.push_back(text());
      ++result.toldCount;
    }
    ++result.count;
  }

  // With everyByte: the adjacent differing bytes first..last, each a
  // difference told by byteText(address); more than one under a line that
  // names the run, which is told only with the line of a byte after it.
  template <typename Place, typename ByteLine>
  void TellEveryByte(const Place& place, uint32_t first, uint32_t last, const ByteLine& byteText) {
    if (first == last) {
      Tell([&] { return place() + " " + byteText(first); });
      return;
    }
    if (!Telling(2)) {
      result.count += last - first + 1;
      return;
    }
    result.told.push_back(place() + " " + Address(first, last) + ", " + std::to_string(last - first + 1) + " bytes:");
    for (uint32_t address = first; address <= last; ++address) Tell([&] { return "  " + byteText(address); });
  }

  // Notes every address that either load changed in its last step, in
  // ascending order.
  void NoteChanged() {
    changed.clear();
    const std::span<const xex::ChangedRun> runsA = a.Changes();
    const std::span<const xex::ChangedRun> runsB = b.Changes();
    std::size_t atA = 0;
    std::size_t atB = 0;
    uint32_t next = 0;  // the addresses below are noted
    while (atA < runsA.size() || atB < runsB.size()) {
      const bool takeA = atB == runsB.size() || (atA < runsA.size() && runsA[atA].first <= runsB[atB].first);
      const xex::ChangedRun& run = takeA ? runsA[atA++] : runsB[atB++];
      for (uint32_t address = std::max<uint32_t>(run.first, next); address <= run.last; ++address)
        changed.push_back(static_cast<uint16_t>(address));
      next = std::max<uint32_t>(next, uint32_t{run.last} + 1);
    }
  }

  Standing At(uint16_t address) const {
    const bool inA = a.Loaded(address);
    const bool inB = b.Loaded(address);
    if (inA && inB) return a.Byte(address) == b.Byte(address) ? Standing::Same : Standing::Values;
    if (inA) return Standing::OnlyA;
    if (!inB || (options.zeroFillInB && b.Byte(address) == 0)) return Standing::Unloaded;
    return Standing::OnlyB;
  }

  // The differences among the addresses just changed: runs loaded by one side
  // only, and bytes that differ within a stretch of changed addresses that
  // both have loaded.
  template <typename Place>
  void CompareMemory(const Place& place) {
    std::size_t i = 0;
    while (i < changed.size()) {
      const uint16_t first = changed[i];
      const Standing standing = At(first);
      std::size_t next = i + 1;
      const auto continues = [&] { return next < changed.size() && changed[next] == changed[next - 1] + 1; };
      if (standing == Standing::Same || standing == Standing::Unloaded) {
        i = next;
        continue;
      }
      if (standing == Standing::Values && options.everyByte) {
        while (continues() && At(changed[next]) == Standing::Values) ++next;
        TellEveryByte(place, first, changed[next - 1], [&](uint32_t address) {
          const auto at = static_cast<uint16_t>(address);
          return ByteText(at, a.Byte(at), LoaderOf(a, at), b.Byte(at), LoaderOf(b, at));
        });
      } else if (standing == Standing::Values) {
        uint16_t last = first;
        std::size_t count = 1;
        for (; continues(); ++next) {
          const Standing then = At(changed[next]);
          if (then != Standing::Same && then != Standing::Values) break;
          if (then == Standing::Values) {
            last = changed[next];
            ++count;
          }
        }
        Tell([&] {
          return place() + " " +
                 BytesText(first, last, count, a.Byte(first), LoaderOf(a, first), b.Byte(first), LoaderOf(b, first));
        });
      } else {
        while (continues() && At(changed[next]) == standing) ++next;
        const bool inA = standing == Standing::OnlyA;
        Tell([&] {
          return place() + " " + Address(first, changed[next - 1]) + ": loaded in " +
                 std::string(inA ? options.nameA : options.nameB) +
                 LoaderOf(inA ? a : b, first) + ", not in " +
                 std::string(inA ? options.nameB : options.nameA);
        });
      }
      i = next;
    }
  }

  template <typename Label>
  void CompareEvents(const WalkEvent& inA, const WalkEvent& inB, const Label& label) {
    if (inA.kind == EventKind::InitCall) {
      if (inA.first != inB.first)
        Tell([&] {
          return label() + ": " + Sides(Address(inA.first), EventLoader(&inA), Address(inB.first), EventLoader(&inB));
        });
      return;
    }
    if (inA.first != inB.first || inA.last != inB.last) {
      Tell([&] {
        return label() + ": " + Sides(Address(inA.first, inA.last), EventLoader(&inA), Address(inB.first, inB.last),
                                      EventLoader(&inB));
      });
      return;
    }
    if (options.everyByte) {
      for (std::size_t i = 0; i < inA.bytes.size(); ++i) {
        if (inA.bytes[i] == inB.bytes[i]) continue;
        std::size_t end = i + 1;
        while (end < inA.bytes.size() && inA.bytes[end] != inB.bytes[end]) ++end;
        TellEveryByte(label, inA.first + i, inA.first + end - 1, [&](uint32_t address) {
          const uint32_t at = address - inA.first;
          return ByteText(address, inA.bytes[at], OffsetText(inA.dataOffset + at), inB.bytes[at],
                          OffsetText(inB.dataOffset + at));
        });
        i = end;
      }
      return;
    }
    std::size_t firstDiffering = inA.bytes.size();
    std::size_t lastDiffering = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < inA.bytes.size(); ++i) {
      if (inA.bytes[i] == inB.bytes[i]) continue;
      firstDiffering = std::min(firstDiffering, i);
      lastDiffering = i;
      ++count;
    }
    if (count == 0) return;
    Tell([&] {
      return label() + " " + BytesText(inA.first + firstDiffering, inA.first + lastDiffering, count,
                                       inA.bytes[firstDiffering], OffsetText(inA.dataOffset + firstDiffering),
                                       inB.bytes[firstDiffering], OffsetText(inB.dataOffset + firstDiffering));
    });
  }

  LoadWalk a;
  LoadWalk b;
  CompareOptions options;
  std::vector<uint16_t> changed;  // by either load since the last event
  Comparison result;
};

}  // namespace

std::string AddressText(uint32_t first, uint32_t last, std::span<const AddressName> names) {
  const std::string name = NameOf(first, names);
  return name.empty() ? Range(first, last) : name + " (" + Range(first, last) + ")";
}

Comparison CompareLoads(std::span<const uint8_t> a, std::span<const uint8_t> b, const CompareOptions& options) {
  return Comparer(a, b, options).Run();
}

}  // namespace compare
