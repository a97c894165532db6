/*
 * Runs ReadDisplayList over small hand-written ANTIC display lists and checks which stretches of
 * memory it walked and where it met address words. The bytes go into a Memory and their addresses
 * into an AddressSet, because the reader takes both. A list that finds no closing jump, or needs a
 * byte beyond the loaded ones, gives an empty result. The test of IsDisplayListVector at the end
 * needs no memory.
 */
#include "trace/DisplayList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trace/PointerScan.h"

namespace trace {
namespace {

// A piece is a first address and the address just past its last byte: eleven bytes at $2000 are
// {$2000, $200B}. A word is the address of an operand's low byte, not the operand's value, so a
// $42 at $2003 gives $2004.
struct ListCase {
  std::string what;
  std::vector<uint8_t> bytes;  // loaded at $2000, and nothing else
  bool read;
  std::vector<std::pair<uint16_t, uint32_t>> pieces;
  std::vector<uint16_t> words;
};

TEST(DisplayList, ReadsAsAnticDoes) {
  // In the second case $40 is a blank-line instruction, so its bit 6 asks for no address and the
  // $0D follows directly. In the third the JMP at $2001 goes to $2006: the two $FF bytes at $2004
  // belong to no piece, and a second piece begins.
  const std::vector<ListCase> cases = {
      {"blank lines, LMS and JVB",
       {0x70, 0x70, 0x70, 0x42, 0x00, 0x30, 0x02, 0x02, 0x41, 0x00, 0x20},
       true,
       {{0x2000, 0x200B}},
       {0x2004, 0x2009}},
      {"LMS on other modes, with DLI and scroll bits, and blank lines with bit 6",
       {0xC4, 0x00, 0x40, 0x5F, 0x00, 0x50, 0x40, 0x0D, 0x41, 0x00, 0x20},
       true,
       {{0x2000, 0x200B}},
       {0x2001, 0x2004, 0x2009}},
      {"a JMP to the rest, which ends in JVB",
       {0x70, 0x01, 0x06, 0x20, 0xFF, 0xFF, 0x02, 0x41, 0x00, 0x20},
       true,
       {{0x2000, 0x2004}, {0x2006, 0x200A}},
       {0x2002, 0x2008}},
      {"a JMP back to its start ends it", {0x70, 0x02, 0x01, 0x00, 0x20}, true, {{0x2000, 0x2005}}, {0x2003}},
      {"not without an end", {0x70, 0x70, 0x02, 0x02}, false, {}, {}},
      {"not with its address past the loaded bytes", {0x70, 0x42, 0x00}, false, {}, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto memory = std::make_unique<Memory>();
    AddressSet loaded;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      (*memory)[0x2000 + i] = c.bytes[i];
      loaded.Set(0x2000 + i);
    }
    const std::optional<DisplayList> list = ReadDisplayList(*memory, loaded, 0x2000);
    ASSERT_EQ(list.has_value(), c.read);
    // An empty optional must not be dereferenced, so a refused case ends here.
    if (!list) continue;
    EXPECT_EQ(list->first, 0x2000);
    EXPECT_EQ(list->pieces, c.pieces);
    EXPECT_EQ(list->words, c.words);
  }
}

TEST(DisplayList, StopsAtItsReachAndAtTheEndOfMemory) {
  auto memory = std::make_unique<Memory>();
  AddressSet loaded;
  loaded.SetRange(0x2000, 0x2FFF);
  // 1 KiB of blank lines with no jump: ANTIC's counter wraps within 1 KiB.
  for (uint32_t at = 0x2000; at < 0x3000; ++at) (*memory)[at] = 0x70;
  // The loaded 4 KiB are four times the reach, so the list fails well before the loaded bytes run
  // out.
  EXPECT_FALSE(ReadDisplayList(*memory, loaded, 0x2000).has_value());
  // A JMP whose address would run past $FFFF.
  loaded.SetRange(0xFFFE, 0xFFFF);
  (*memory)[0xFFFE] = 0x70;
  (*memory)[0xFFFF] = 0x41;
  EXPECT_FALSE(ReadDisplayList(*memory, loaded, 0xFFFE).has_value());
  // Only the low byte's address names the pointer: $0230 is the system's shadow of the hardware
  // register pair at $D402, and $0231 is its high half.
  EXPECT_TRUE(IsDisplayListVector(0x0230));
  EXPECT_TRUE(IsDisplayListVector(0xD402));
  EXPECT_FALSE(IsDisplayListVector(0x0231));
  EXPECT_FALSE(IsDisplayListVector(noVector));
}

}  // namespace
}  // namespace trace
