#include "compare/LoadCompare.h"

#include <algorithm>

#include "text/Hex.h"

namespace compare {

namespace {

using xex::EventKind;
using xex::Load;
using xex::LoadEvent;

std::string Word(uint32_t value) { return std::string("$").append(text::Hex(value, 4)); }

std::string Byte(uint8_t value) { return std::string("$").append(text::Hex(value, 2)); }

std::string Range(uint32_t first, uint32_t last) { return first == last ? Word(first) : Word(first) + "-" + Word(last); }

std::string KindName(EventKind kind) { return kind == EventKind::InitCall ? "init call" : "hardware store"; }

std::string EventText(const LoadEvent* event) {
  if (event == nullptr) return "none";
  if (event->kind == EventKind::InitCall) return "init call " + Word(event->first);
  return "hardware store " + Range(event->first, event->last);
}

// "[0126]": the file offset of a segment's words, as the report shows it.
std::string OffsetText(const Load& load, std::size_t segment) {
  char text[16];
  std::snprintf(text, sizeof text, "[%04lX]", static_cast<unsigned long>(load.scan.segments[segment].offset));
  return text;
}

// What of the load counts as loaded at a point of the comparison: the
// segments before `segments`, and of the segment of a hardware store, the
// bytes before the registers.
struct LoadedSoFar {
  std::size_t segments = 0;
  const LoadEvent* event = nullptr;
};

// The segment that loaded the byte at address last, as far as the load has
// gone, as "([0126])"; empty when none did.
std::string LoaderOf(const Load& load, uint16_t address, const LoadedSoFar& soFar) {
  for (std::size_t index = soFar.segments; index-- > 0;) {
    const xex::Segment& segment = load.scan.segments[index];
    if (segment.IsPadding() || !segment.Holds(address)) continue;
    const bool storedLater = soFar.event != nullptr && index == soFar.event->segment &&
                             soFar.event->kind == EventKind::HardwareStore && address > soFar.event->last;
    if (!storedLater) return " (" + OffsetText(load, index) + ")";
  }
  return {};
}

// The segment that stored the last byte of RUNAD.
std::string RunVectorLoader(const Load& load) {
  for (std::size_t index = load.scan.segments.size(); index-- > 0;) {
    if (load.scan.segments[index].TouchesRunVector()) return " (" + OffsetText(load, index) + ")";
  }
  return {};
}

std::string EventLoader(const Load& load, const LoadEvent* event) {
  return event == nullptr ? std::string() : " (" + OffsetText(load, event->segment) + ")";
}

// How one address stands in the two memories.
enum class Standing : uint8_t { Same, Unloaded, OnlyA, OnlyB, Values };

class Comparer {
 public:
  Comparer(const Load& a, const Load& b, const CompareOptions& options) : a(a), b(b), options(options) {}

  Comparison Run() {
    const std::size_t events = std::max(a.events.size(), b.events.size());
    std::size_t kindCount[2] = {0, 0};  // A's init calls and hardware stores so far
    for (std::size_t i = 0; i < events; ++i) {
      const LoadEvent* inA = i < a.events.size() ? &a.events[i] : nullptr;
      const LoadEvent* inB = i < b.events.size() ? &b.events[i] : nullptr;
      if (inA != nullptr) ++kindCount[static_cast<int>(inA->kind)];
      const bool matched = inA != nullptr && inB != nullptr && inA->kind == inB->kind;
      // Numbered as in A; "event N" when the two do not meet the same kind here.
      const auto label = [&] {
        return matched ? KindName(inA->kind) + " " + std::to_string(kindCount[static_cast<int>(inA->kind)])
                       : "event " + std::to_string(i + 1);
      };
      Advance(inA != nullptr ? inA->changesBefore : a.changes.size(),
              inB != nullptr ? inB->changesBefore : b.changes.size());
      soFarA = inA != nullptr ? LoadedSoFar{inA->segment + 1, inA} : LoadedSoFar{a.scan.segments.size(), nullptr};
      soFarB = inB != nullptr ? LoadedSoFar{inB->segment + 1, inB} : LoadedSoFar{b.scan.segments.size(), nullptr};
      CompareMemory([&] { return "memory before " + label(); });
      if (matched) {
        CompareEvents(*inA, *inB, label);
      } else {
        Tell([&] {
          return label() + ": " + Sides(EventText(inA), EventLoader(a, inA), EventText(inB), EventLoader(b, inB));
        });
      }
    }
    Advance(a.changes.size(), b.changes.size());
    soFarA = {a.scan.segments.size(), nullptr};
    soFarB = {b.scan.segments.size(), nullptr};
    CompareMemory([] { return std::string("final memory"); });
    if (a.runAddress != b.runAddress) {
      const auto run = [](const Load& load) {
        return load.runAddress ? Word(*load.runAddress) : std::string("none");
      };
      const auto from = [](const Load& load) { return load.runAddress ? RunVectorLoader(load) : std::string(); };
      Tell([&] { return "run address: " + Sides(run(a), from(a), run(b), from(b)); });
    }
    return std::move(result);
  }

 private:
  bool Telling() const { return result.told.size() < toldDifferences; }

  // "$2100 in A ([003E]), $2180 in B ([0044])": each side's value, and the
  // segment that made it where one did.
  std::string Sides(const std::string& inA, const std::string& fromA, const std::string& inB,
                    const std::string& fromB) const {
    return inA + " in " + std::string(options.nameA) + fromA + ", " + inB + " in " + std::string(options.nameB) +
           fromB;
  }

  // "$4010: $A9 in A ([0126]), $EA in B ([0132]) (and 12 more bytes in
  // $4010-$40FF)": where and from which segments.
  std::string BytesText(uint32_t first, uint32_t last, std::size_t count, uint8_t inA, const std::string& fromA,
                        uint8_t inB, const std::string& fromB) const {
    std::string text = Word(first) + ": " + Sides(Byte(inA), fromA, Byte(inB), fromB);
    if (count > 1)
      text += " (and " + std::to_string(count - 1) + (count == 2 ? " more byte in " : " more bytes in ") +
              Range(first, last) + ")";
    return text;
  }

  // Counts a difference; its text is made only while differences are told.
  template <typename Text>
  void Tell(const Text& text) {
    if (Telling()) result.told.push_back(text());
    ++result.count;
  }

  // Applies both loads' changes up to the given ends, noting every address
  // that either one changed, in ascending order.
  void Advance(std::size_t endA, std::size_t endB) {
    changed.clear();
    while (atA < endA || atB < endB) {
      const uint32_t nextA = atA < endA ? a.changes[atA].address : xex::memorySize;
      const uint32_t nextB = atB < endB ? b.changes[atB].address : xex::memorySize;
      const uint32_t address = std::min(nextA, nextB);
      if (nextA == address) Apply(a.changes[atA++], memoryA, loadedA);
      if (nextB == address) Apply(b.changes[atB++], memoryB, loadedB);
      changed.push_back(static_cast<uint16_t>(address));
    }
  }

  static void Apply(const xex::MemoryChange& change, xex::Memory& memory, xex::LoadedSet& loaded) {
    memory[change.address] = change.value;
    loaded.set(change.address);
  }

  Standing At(uint16_t address) const {
    const bool inA = loadedA[address];
    const bool inB = loadedB[address];
    if (inA && inB) return memoryA[address] == memoryB[address] ? Standing::Same : Standing::Values;
    if (inA) return Standing::OnlyA;
    if (!inB || (options.zeroFillInB && memoryB[address] == 0)) return Standing::Unloaded;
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
      if (standing == Standing::Values) {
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
                 BytesText(first, last, count, memoryA[first], LoaderOf(a, first, soFarA), memoryB[first],
                           LoaderOf(b, first, soFarB));
        });
      } else {
        while (continues() && At(changed[next]) == standing) ++next;
        const bool inA = standing == Standing::OnlyA;
        Tell([&] {
          return place() + " " + Range(first, changed[next - 1]) + ": loaded in " +
                 std::string(inA ? options.nameA : options.nameB) +
                 (inA ? LoaderOf(a, first, soFarA) : LoaderOf(b, first, soFarB)) + ", not in " +
                 std::string(inA ? options.nameB : options.nameA);
        });
      }
      i = next;
    }
  }

  template <typename Label>
  void CompareEvents(const LoadEvent& inA, const LoadEvent& inB, const Label& label) {
    if (inA.kind == EventKind::InitCall) {
      if (inA.first != inB.first)
        Tell([&] {
          return label() + ": " + Sides(Word(inA.first), EventLoader(a, &inA), Word(inB.first), EventLoader(b, &inB));
        });
      return;
    }
    if (inA.first != inB.first || inA.last != inB.last) {
      Tell([&] {
        return label() + ": " + Sides(Range(inA.first, inA.last), EventLoader(a, &inA), Range(inB.first, inB.last),
                                      EventLoader(b, &inB));
      });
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
                                       inA.bytes[firstDiffering], EventLoader(a, &inA), inB.bytes[firstDiffering],
                                       EventLoader(b, &inB));
    });
  }

  const Load& a;
  const Load& b;
  CompareOptions options;
  std::size_t atA = 0;
  std::size_t atB = 0;
  xex::Memory memoryA{};
  xex::Memory memoryB{};
  xex::LoadedSet loadedA;
  xex::LoadedSet loadedB;
  std::vector<uint16_t> changed;  // by either load since the last event
  LoadedSoFar soFarA;             // what of each load the memory compared holds
  LoadedSoFar soFarB;
  Comparison result;
};

}  // namespace

Comparison CompareLoads(const Load& a, const Load& b, const CompareOptions& options) {
  return Comparer(a, b, options).Run();
}

}  // namespace compare
