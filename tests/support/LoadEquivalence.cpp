/*
 * Replays two load files in a model of memory and reports the first way in which their effects
 * differ. LoadInModel walks the segments through a Reader, copying data into memory, marking the
 * addresses stored and taking a snapshot at each init call. LoadDifference compares two such
 * traces, from faults to loaded addresses, and LoadEquivalent wraps its text as a test result. An
 * empty string means no fault or no difference throughout.
 */
#include "support/LoadEquivalence.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint16_t headerWord = 0xFFFF;
constexpr uint16_t runVector = 0x02E0;   // RUNAD
constexpr uint16_t initVector = 0x02E2;  // INITAD

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "$%0*X", digits, value);
  return text;
}

std::string Word(unsigned value) { return Hex(value, 4); }
std::string Byte(unsigned value) { return Hex(value, 2); }

std::string Range(std::size_t first, std::size_t last) {
  return first == last ? Word(static_cast<unsigned>(first))
                       : Word(static_cast<unsigned>(first)) + "-" + Word(static_cast<unsigned>(last));
}

uint16_t MemoryWord(const AtariMemory& memory, uint16_t address) {
  return static_cast<uint16_t>(memory[address] | memory[address + 1] << 8);
}

// True when the segment stores either byte of the word at vector. For $02E2, a segment $02E3-$02E5
// counts because it holds the high byte, while $02E0-$02E1 ends too early.
bool Holds(uint16_t first, uint16_t last, uint16_t vector) { return first <= vector + 1 && last >= vector; }

// Reads the file as DOS does: one word at a time, little-endian.
class Reader {
 public:
  // Keeps a reference, so the file must outlive the reader. Neither Word nor Data checks bounds;
  // the caller compares Left() with what it needs before each read.
  explicit Reader(const Bytes& file) : file(file) {}
  std::size_t Offset() const { return at; }
  std::size_t Left() const { return file.size() - at; }
  uint16_t Word() {
    const auto value = static_cast<uint16_t>(file[at] | file[at + 1] << 8);
    at += 2;
    return value;
  }
  const uint8_t* Data(std::size_t count) {
    const uint8_t* data = file.data() + at;
    at += count;
    return data;
  }

 private:
  const Bytes& file;
  std::size_t at = 0;
};

// Where two memories differ: the first address, how many in all, the last.
std::string MemoryDifference(const AtariMemory& expected, const AtariMemory& actual) {
  std::size_t count = 0;
  std::size_t first = 0;
  std::size_t last = 0;
  for (std::size_t address = 0; address < atariMemorySize; ++address) {
    if (expected[address] == actual[address]) continue;
    if (count++ == 0) first = address;
    last = address;
  }
  if (count == 0) return "";
  std::string text = "at " + Word(static_cast<unsigned>(first)) + " the expected file leaves " + Byte(expected[first]) +
                     ", the actual file " + Byte(actual[first]);
  if (count > 1)
    text += " (" + std::to_string(count) + " bytes differ, the last at " + Word(static_cast<unsigned>(last)) + ")";
  return text;
}

// The first run of addresses that only one of the files loads.
std::string LoadedDifference(const std::bitset<atariMemorySize>& expected, const std::bitset<atariMemorySize>& actual) {
  // Finds the first address where the two sets disagree, then extends the run while the same file
  // is the one that loads. If the expected file loads $2000-$20FF and the actual one $2010-$20FF,
  // the result names $2000-$200F.
  std::size_t first = 0;
  while (first < atariMemorySize && expected[first] == actual[first]) ++first;
  if (first == atariMemorySize) return "";
  const bool byExpected = expected[first];
  std::size_t last = first;
  while (last + 1 < atariMemorySize && expected[last + 1] != actual[last + 1] && expected[last + 1] == byExpected)
    ++last;
  return Range(first, last) + (byExpected ? " loaded by the expected file only" : " loaded by the actual file only");
}

std::string RunText(const std::optional<uint16_t>& run) { return run ? Word(*run) : "none"; }

}  // namespace

LoadTrace LoadInModel(const Bytes& file) {
  LoadTrace trace;
  Reader reader(file);
  // The length test must come first, as it keeps Word from reading past the end of an empty or
  // one-byte file.
  if (reader.Left() < 2 || reader.Word() != headerWord) {
    trace.fault = "no $FFFF header at the start";
    return trace;
  }
  bool runLoaded = false;
  while (reader.Left() > 0) {
    const std::size_t offset = reader.Offset();
    if (reader.Left() < 2) {
      trace.fault = "the file ends inside a first address, at offset " + Word(static_cast<unsigned>(offset));
      break;
    }
    const uint16_t first = reader.Word();
    // Because $FFFF is taken as a header wherever a first address is due, no segment can start at
    // that address.
    if (first == headerWord) continue;
    if (reader.Left() < 2) {
      trace.fault =
          "the file ends inside the last address of the segment at offset " + Word(static_cast<unsigned>(offset));
      break;
    }
    const uint16_t last = reader.Word();
    const std::string segment = "segment " + Range(first, last) + " at offset " + Word(static_cast<unsigned>(offset));
    if (last < first) {
      trace.fault = segment + " ends below its first address";
      break;
    }
    // Counted in size_t because a segment $0000-$FFFF has 65536 bytes, which would wrap to 0 in 16
    // bits.
    const std::size_t length = std::size_t{last} - first + 1;
    if (reader.Left() < length) {
      trace.fault = segment + " lacks " + std::to_string(length - reader.Left()) + " of its data bytes";
      break;
    }
    const uint8_t* data = reader.Data(length);
    for (std::size_t i = 0; i < length; ++i) {
      trace.memory[first + i] = data[i];
      trace.loaded.set(first + i);
    }
    // Only notes that the run vector was stored. The word is read after the last segment, so a
    // later segment that changes it wins, and a load stopped by a fault still gives the address
    // stored so far.
    runLoaded = runLoaded || Holds(first, last, runVector);
    // The whole memory is copied here, before the next segment can overwrite it. A later segment
    // that misses the vector adds no call, even though the old address is still in memory.
    if (Holds(first, last, initVector)) trace.initCalls.push_back({MemoryWord(trace.memory, initVector), trace.memory});
  }
  if (runLoaded) trace.runAddress = MemoryWord(trace.memory, runVector);
  return trace;
}

std::string LoadDifference(const Bytes& expected, const Bytes& actual) {
  const LoadTrace want = LoadInModel(expected);
  const LoadTrace got = LoadInModel(actual);
  if (!want.fault.empty()) return "the expected file does not load: " + want.fault;
  if (!got.fault.empty()) return "the actual file does not load: " + got.fault;

  // Calls are compared pairwise up to the shorter list, so a differing call is reported before a
  // differing number of calls.
  const std::size_t common = std::min(want.initCalls.size(), got.initCalls.size());
  for (std::size_t i = 0; i < common; ++i) {
    const InitCall& a = want.initCalls[i];
    const InitCall& b = got.initCalls[i];
    const std::string call = "init call " + std::to_string(i + 1);
    if (a.address != b.address)
      return call + " goes to " + Word(a.address) + " in the expected file, to " + Word(b.address) +
             " in the actual file";
    if (a.memory != b.memory)
      return call + " (to " + Word(a.address) + "): memory " + MemoryDifference(a.memory, b.memory);
  }
  if (want.initCalls.size() != got.initCalls.size()) {
    const bool expectedHasMore = want.initCalls.size() > got.initCalls.size();
    // The index common is just past the shorter list, which makes it the first call in the longer
    // one without a partner.
    const InitCall& extra = (expectedHasMore ? want.initCalls : got.initCalls)[common];
    return "init calls: " + std::to_string(want.initCalls.size()) + " in the expected file, " +
           std::to_string(got.initCalls.size()) + " in the actual file; the first unmatched one goes to " +
           Word(extra.address);
  }
  // Before the memory, which also holds the run vector: this says more.
  if (want.runAddress != got.runAddress)
    return "run address: " + RunText(want.runAddress) + " in the expected file, " + RunText(got.runAddress) +
           " in the actual file";
  if (want.memory != got.memory) return "final memory: " + MemoryDifference(want.memory, got.memory);
  // Memory can match while this differs: a segment of zeros leaves zeroed memory unchanged but
  // still marks its addresses as loaded.
  if (want.loaded != got.loaded) return "loaded addresses: " + LoadedDifference(want.loaded, got.loaded);
  return "";
}

::testing::AssertionResult LoadEquivalent(const Bytes& expected, const Bytes& actual) {
  const std::string difference = LoadDifference(expected, actual);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not load-equivalent: " << difference;
}
