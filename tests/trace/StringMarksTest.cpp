#include "trace/StringMarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StageFixtures.h"

namespace trace {
namespace {

std::vector<uint8_t> Text(const std::string& text, std::vector<uint8_t> after) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), after.begin(), after.end());
  return bytes;
}

TEST(StringMarks, MarksEndedRunsOfLetters) {
  struct Case {
    std::vector<uint8_t> bytes;  // at $2000
    std::string marks;
  };
  const std::vector<Case> cases = {
      {Text("HELLO", {0x9B}), "xxxxx."},
      {Text("Hello", {0x00}), "xxxxx."},
      {Text("HELL", {0x00}), "....."},     // too short
      {Text("HELLO", {0x01}), "......"},   // not ended
      {Text("AB123", {0x9B}), "......"},   // too few letters
      {Text("ABC12", {0x9B}), "xxxxx."},   // half of them letters
      {Text("Hello from cc65", {0x0D, 0x9B, 0x00}), "xxxxxxxxxxxxxxx..."},  // cc65's "\r\n"
      {Text("\x7DLine\x9Btwo", {0x00}), ".xxxxxxxx."},  // the clear screen and lines in one
      {Text("HEL", {0x0D, 0x9B, 0x00}), "......"},  // too short still
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marks);
    TraceSetup setup({{0x2000, c.bytes}});
    TraceState state(setup.input, 0);
    MarkStrings(state);
    EXPECT_EQ(FlagsOf(state, text, 0x2000, static_cast<uint16_t>(0x2000 + c.marks.size() - 1)), c.marks);
  }
}

TEST(StringMarks, AStringMayEndOnMemoryNothingLoaded) {
  // The end that follows the run is read from memory, loaded or not.
  TraceSetup setup({{0x2000, Text("HELLO", {})}});
  TraceState state(setup.input, 0);
  MarkStrings(state);
  EXPECT_EQ(FlagsOf(state, text, 0x2000, 0x2005), "xxxxx.");
}

TEST(StringMarks, HintedDataBreaksARun) {
  // HELL is too short on its own, WORLD is a string.
  TraceSetup setup({{0x2000, Text("HELLOWORLD", {0x9B})}}, {{0x2004, 0x2004}});
  TraceState state(setup.input, 0);
  MarkStrings(state);
  EXPECT_EQ(FlagsOf(state, text, 0x2000, 0x200A), ".....xxxxx.");
}

TEST(StringMarks, APointerAtTwoEndedCharactersPointsAtText) {
  Memory memory{};
  const auto at = [&](uint16_t address, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
    return PointsAtText(memory, address);
  };
  EXPECT_TRUE(at(0x2000, Text("AB", {0x00})));
  EXPECT_TRUE(at(0x2100, Text("Press a key", {0x9B})));
  EXPECT_FALSE(at(0x2200, Text("A", {0x00})));
  EXPECT_FALSE(at(0x2300, Text("AB", {0x01})));
  EXPECT_FALSE(at(0xFFFE, Text("AB", {})));  // runs off the end of memory
  EXPECT_TRUE(at(0x2400, Text("Hello from cc65", {0x0D, 0x9B, 0x00})));
  EXPECT_TRUE(at(0x2500, Text("AB", {0x0D, 0x9B, 0xA9})));  // the end of line ends it
  EXPECT_FALSE(at(0x2600, Text("AB", {0x0D, 0xA9})));
  EXPECT_FALSE(at(0x2700, {0x7D, 0x41, 0x00}));  // one printable character
}

}  // namespace
}  // namespace trace
