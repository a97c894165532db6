// The warnings' sentences and DOS 2's reasons write the areas of memory they
// are about: the same areas the checks read from the table of the Atari's.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "analysis/LoadWarnings.h"
#include "analysis/LoaderVerdicts.h"
#include "text/Hex.h"
#include "xex/AtariFacts.h"

namespace {

using xex::MemoryAreaId;

// "$0700-$1FFF", as the texts write a range.
std::string RangeText(uint16_t first, uint16_t last) {
  std::string range = "$";
  // Four digits keep the leading zero, so $700 is written "0700" as in the sentences; a shorter
  // form would not be found there.
  range += text::Hex(first, 4);
  range += "-$";
  range += text::Hex(last, 4);
  return range;
}

// Takes both ends from the area table, so a changed area makes these tests fail until the
// sentences are changed too.
std::string RangeText(MemoryAreaId id) { return RangeText(xex::AreaOf(id).first, xex::AreaOf(id).last); }

// OsArea stands here twice because its one sentence has to name both ROM ranges.
TEST(MemoryAreaTexts, WarningsNameTheAreasTheyWatch) {
  const struct {
    analysis::WarningCode code;
    std::string range;
  } cases[] = {
      {analysis::WarningCode::LowMemory, RangeText(MemoryAreaId::DosAndBuffers)},
      {analysis::WarningCode::BasicArea, RangeText(MemoryAreaId::Basic)},
      {analysis::WarningCode::OsArea, RangeText(MemoryAreaId::OsRomLow)},
      {analysis::WarningCode::OsArea, RangeText(MemoryAreaId::OsRomHigh)},
      {analysis::WarningCode::HardwareStore, RangeText(xex::hardwareFirst, xex::hardwareLast)},
  };
  for (const auto& c : cases) {
    // The code is the row's index, so this relies on warningTable being in the order of
    // WarningCode.
    const std::string_view predicate = analysis::warningTable[static_cast<std::size_t>(c.code)].predicate;
    EXPECT_NE(predicate.find(c.range), std::string_view::npos) << predicate << " names " << c.range;
  }
}

TEST(MemoryAreaTexts, DosReasonsNameTheAreasOfDos) {
  // Picks the row by the case and the column by the loader, so only the text for DOS 2 is
  // searched.
  const auto reason = [](analysis::LoadCase loadCase) {
    constexpr auto dos2 = static_cast<std::size_t>(analysis::LoaderId::Dos2);
    return analysis::loaderTable[static_cast<std::size_t>(loadCase)].actions[dos2].reason;
  };
  // The range has to appear in full, both ends included, as in "loads over DOS at $0700-$153F".
  EXPECT_NE(reason(analysis::LoadCase::OverDos).find(RangeText(MemoryAreaId::FileManager)), std::string_view::npos);
  EXPECT_NE(reason(analysis::LoadCase::OverDup).find(RangeText(MemoryAreaId::Dup)), std::string_view::npos);
}

}  // namespace
