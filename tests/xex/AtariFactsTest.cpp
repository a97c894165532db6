#include "xex/AtariFacts.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using xex::AreaOf;
using xex::MemoryAreaId;

TEST(MemoryAreas, RowsAreInIdOrderAndEachARange) {
  for (std::size_t index = 0; index < xex::memoryAreas.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(static_cast<std::size_t>(xex::memoryAreas[index].id), index);
    EXPECT_LE(xex::memoryAreas[index].first, xex::memoryAreas[index].last);
  }
  EXPECT_EQ(static_cast<std::size_t>(MemoryAreaId::OsRomHigh) + 1, xex::memoryAreas.size());
}

// DUP follows the file manager, and DOS with its buffers starts with the file
// manager and stays below $2000.
TEST(MemoryAreas, TheAreasOfDosFollowOneAnother) {
  EXPECT_EQ(AreaOf(MemoryAreaId::FileManager).last + 1, AreaOf(MemoryAreaId::Dup).first);
  EXPECT_EQ(AreaOf(MemoryAreaId::DosAndBuffers).first, AreaOf(MemoryAreaId::FileManager).first);
  EXPECT_EQ(AreaOf(MemoryAreaId::DosAndBuffers).last, 0x1FFF);
}

// The cartridge's area, the OS ROM and the registers between its two halves
// fill the top of memory without a gap.
TEST(MemoryAreas, TheRomsAndTheRegistersFillTheTopOfMemory) {
  EXPECT_EQ(AreaOf(MemoryAreaId::Basic).last + 1, AreaOf(MemoryAreaId::OsRomLow).first);
  EXPECT_EQ(AreaOf(MemoryAreaId::OsRomLow).last + 1, xex::hardwareFirst);
  EXPECT_EQ(xex::hardwareLast + 1, AreaOf(MemoryAreaId::OsRomHigh).first);
  EXPECT_EQ(AreaOf(MemoryAreaId::OsRomHigh).last, 0xFFFF);
  EXPECT_TRUE(AreaOf(MemoryAreaId::OsRomHigh).Holds(0xFFFF));
  EXPECT_FALSE(AreaOf(MemoryAreaId::OsRomLow).Holds(xex::portb));
}

TEST(MemoryAreas, ARangeMeetsAnAreaWhenTheyShareAnAddress) {
  const xex::MemoryArea& dup = AreaOf(MemoryAreaId::Dup);  // $1540-$3306
  EXPECT_TRUE(dup.Meets(0x0000, 0x1540));
  EXPECT_TRUE(dup.Meets(0x3306, 0xFFFF));
  EXPECT_TRUE(dup.Meets(0x2000, 0x2000));
  EXPECT_TRUE(dup.Meets(0x0000, 0xFFFF));
  EXPECT_FALSE(dup.Meets(0x0000, 0x153F));
  EXPECT_FALSE(dup.Meets(0x3307, 0xFFFF));
}

}  // namespace
