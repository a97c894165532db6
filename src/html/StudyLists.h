#pragma once
// The lists of the study page beside its table of labels, read from the
// listing plan over the memory the file loads: the OS vectors the code
// installs, the text runs and tables, and the places where a way through the
// code ends without a known end, where a hint would take the trace on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "html/FinalMemory.h"
#include "html/ListedRanges.h"
#include "plan/ListingPlan.h"
#include "xex/LoadScan.h"

namespace html {

// An OS vector that the code stores an address into (STA VVBLKD, STX
// VVBLKD+1) or hands to SETVBV: an entry into the program that the system
// calls.
struct InstalledVector {
  uint16_t vector = 0;  // the vector's low byte
  std::string_view name;
  std::size_t segment = 0;  // whose code stores it
  uint16_t store = 0;       // the instruction that stores its last byte, or calls SETVBV
  bool low = false;         // the code stores the low byte, the high byte
  bool high = false;
  std::optional<uint16_t> address;  // what it stores, when immediates give both bytes
};

// A run of lines of one kind of data: text, screen codes, a table of words,
// or one table of a split table's low or high bytes.
enum class DataKind : uint8_t { Text, Screen, Words, SplitLow, SplitHigh };

struct DataRun {
  DataKind kind = DataKind::Text;
  std::size_t segment = 0;
  uint16_t first = 0;
  uint32_t length = 0;
};

// How a way through the code ends where the trace cannot tell what follows.
enum class StopKind : uint8_t {
  Break,         // a BRK
  NoCode,        // it goes on to bytes that the trace did not take as code
  NotLoaded,     // it goes on to memory that nothing loads and that holds no system code
  IndirectJump,  // a JMP (vector) whose vector holds no address of the code
};

struct StopKindRow {
  StopKind kind;
  std::string_view words;  // after the instruction's address: "BRK", "goes on to $2010, ..."
  bool namesTarget;        // the words end with the address it goes to
};

inline constexpr StopKindRow stopKinds[] = {
    {StopKind::Break, "BRK: what follows is up to the break handler", false},
    {StopKind::NoCode, "goes on to bytes that the trace did not take as code, at", true},
    {StopKind::NotLoaded, "goes on to memory that nothing loads, at", true},
    {StopKind::IndirectJump, "jumps through a vector that holds no address of the code, at", true},
};

struct TraceStop {
  StopKind kind = StopKind::Break;
  std::size_t segment = 0;
  uint16_t at = 0;  // the instruction
  uint16_t to = 0;  // where it goes: the vector, for IndirectJump
};

struct StudyLists {
  std::vector<InstalledVector> vectors;  // in the order of the code that stores them
  std::vector<DataRun> data;             // in the listing's order
  std::vector<TraceStop> stops;          // in the listing's order
};

// From the instruction and data lines of the listed ranges, in the listing's
// order.
StudyLists FindStudyLists(const plan::ListingPlan& plan, std::span<const xex::Segment> segments,
                          std::span<const ListedRange> ranges, std::span<const uint8_t> file,
                          const FinalMemory& memory);

// How many bytes of code the routine at address of segment has: up to the
// next byte that is no code, or the next of routineStarts.
uint32_t RoutineSize(const plan::ListingPlan& plan, const xex::Segment& segment, std::size_t s, uint16_t address,
                     const std::vector<bool>& routineStarts);

}  // namespace html
